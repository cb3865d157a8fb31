#include "interfacelanguage.h"

#include "settingskeys.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

namespace {

const char English[] = "en";
const char CataloguePrefix[] = "vireo";
const char CatalogueFolder[] = ":/translations";

QString qtTranslationsFolder()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

// QTranslator::load tries the locale's UI languages in turn, so "default" on a de_AT system
// still finds the German catalogue.
QTranslator *installCatalogue(QCoreApplication &app, const QLocale &locale, const QString &prefix,
                              const QString &folder)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(locale, prefix, QStringLiteral("_"), folder)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace

QStringList InterfaceLanguage::choices()
{
    return {QString::fromLatin1(SettingsKeys::LangDefault), QString::fromLatin1(English),
            QStringLiteral("ru"), QStringLiteral("de"), QStringLiteral("fr")};
}

QString InterfaceLanguage::stored()
{
    const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    const QString choice = settings.value(SettingsKeys::Lang).toString();
    return choices().contains(choice) ? choice : QString::fromLatin1(SettingsKeys::LangDefault);
}

QString InterfaceLanguage::install(QCoreApplication &app, const QLocale &system)
{
    const QString choice = stored();
    if (choice == QLatin1String(English))
        return choice;
    const QLocale locale = choice == QLatin1String(SettingsKeys::LangDefault) ? system : QLocale(choice);
    // English is the source language: a system in English, or in a language without a catalogue,
    // keeps the texts as written, and Qt's buttons with them.
    const QTranslator *catalogue = installCatalogue(app, locale, QString::fromLatin1(CataloguePrefix),
                                                    QString::fromLatin1(CatalogueFolder));
    if (!catalogue)
        return QString::fromLatin1(English);
    installCatalogue(app, locale, QStringLiteral("qtbase"), qtTranslationsFolder());
    return catalogue->language();
}
