// Lumora(Telvik): chooses the Telvik series before anything else runs, then starts the program.
#include "apps/register_windows.h"
#include "editions/series.h"
#include "shell/forms/app_main.h"

#include <QApplication>

int main(int argc, char** argv) {
    lumora::SelectEdition(lumora::Edition::Telvik);
    QApplication app(argc, argv);
    lumora::RegisterSubsystemWindows();
    return lumora::RunLumora(argc, argv);
}
