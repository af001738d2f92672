/*
 * Swaps the catalogue that translates Qt's own texts: the previous translator is taken out of the
 * application first, then one for the requested language is loaded and installed, if there is one.
 */
#include "shell/forms/qt_translations.h"

#include "strings/string_table.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lumora {

bool LoadQtTranslations(int16_t languageBase) {
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    QLocale::Language language = QLocale::English;
    switch (languageBase) {
        case kLanguagePortuguese:
            language = QLocale::Portuguese;
            break;  // Qt's catalogue is pt_BR
        case kLanguagePolish:
            language = QLocale::Polish;
            break;
        case kLanguageSpanish:
            language = QLocale::Spanish;
            break;
        // English and unknown bases end here with the old catalogue already removed, so Qt shows
        // its built-in English texts.
        default:
            return false;
    }
    auto* translator = new QTranslator;
    if (!translator->load(QLocale(language), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    // Kept only after success; a failed call leaves null, so the next one removes nothing.
    installed = translator;
    return true;
}

}  // namespace lumora
