// Prints the program's table of help topics, one line a topic: its number, a tab and its name.
// The help checker (scripts/check_help.py) reads it to know every topic the program can open.
#include "editions/help_topics.h"

#include <cstdio>

int main() {
    for (const lumora::HelpTopicRow& row : lumora::kHelpTopics)
        std::printf("%d\t%.*s\n", lumora::TopicNumber(row.topic), static_cast<int>(row.name.size()), row.name.data());
    return 0;
}
