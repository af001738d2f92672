// Lumora(Mardun): chooses the Mardun series before anything else runs, then starts the program.
#include "apps/register_windows.h"
#include "editions/series.h"
#include "shell/forms/app_main.h"

#include <QApplication>

int main(int argc, char** argv) {
    lumora::SelectEdition(lumora::Edition::Mardun);
    QApplication app(argc, argv);
    lumora::RegisterSubsystemWindows();
    return lumora::RunLumora(argc, argv);
}
