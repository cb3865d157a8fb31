#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

// The language of the window texts, kept as "lang" in the settings store: "default" follows the
// system's language where the program has a catalogue for it, "en" keeps the texts as written,
// "ru", "de" and "fr" use the embedded catalogues. Translators are installed once, before the
// first window exists, so a change applies at the next start.
class InterfaceLanguage
{
public:
    // Every value "lang" may hold, "default" first.
    static QStringList choices();
    // The stored choice, or "default" when the store holds none or one this program lacks.
    static QString stored();

    // Installs the program's catalogue for the stored choice, and Qt's own for its standard
    // buttons where the system has it, as children of the application object. Returns the
    // language whose catalogue was installed, or "en" when the texts stay as written.
    static QString install(QCoreApplication &app, const QLocale &system = QLocale::system());
};
