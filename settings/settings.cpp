#include "settings.h"

#include "interfacelanguage.h"
#include "settingskeys.h"
#include "ui_settings.h"

#include <QEvent>
#include <QSettings>

#include <array>

namespace {

// Every download address is the base address with a relative path glued on, so the base has to
// end in "/". Nothing else about the typed text is touched.
QString withTrailingSlash(QString address)
{
    if (!address.endsWith(QLatin1Char('/')))
        address.append(QLatin1Char('/'));
    return address;
}

std::array<QCheckBox *, 4> useBoxes(const Ui::Settings &ui)
{
    return {ui.checkBox_1, ui.checkBox_2, ui.checkBox_3, ui.checkBox_4};
}

// In the order of InterfaceLanguage::choices().
std::array<QCheckBox *, 5> languageBoxes(const Ui::Settings &ui)
{
    return {ui.checkDefault, ui.checkEng, ui.checkRus, ui.checkDeu, ui.checkFra};
}

std::array<QLineEdit *, 3> editableServerFields(const Ui::Settings &ui)
{
    return {ui.server2, ui.server3, ui.server4};
}

std::array<QLineEdit *, 3> publicKeyFields(const Ui::Settings &ui)
{
    return {ui.key2, ui.key3, ui.key4};
}

} // namespace

Settings::Settings(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Settings)
{
    ui->setupUi(this);
    LoadSettings();
    connect(ui->CancelButton, &QPushButton::pressed, this, &Settings::CancelSlot);
    connect(ui->OkButton, &QPushButton::pressed, this, &Settings::OkSlot);
}

Settings::~Settings()
{
    delete ui;
}

void Settings::LoadSettings()
{
    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);

    ui->server1->setText(SettingsKeys::serverAddress(settings, 1));
    const auto fields = editableServerFields(*ui);
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i]->setText(settings.value(SettingsKeys::serverKey(int(i) + 2)).toString());
    const auto keyFields = publicKeyFields(*ui);
    for (std::size_t i = 0; i < keyFields.size(); ++i)
        keyFields[i]->setText(SettingsKeys::serverPublicKey(settings, int(i) + 2));

    // serverActive itself stays as it is until the next OK, even when it is out of range.
    const int active = SettingsKeys::activeServerNumber(settings);
    useBoxes(*ui)[active - 1]->setChecked(true);
    settings.setValue(SettingsKeys::CurServer, SettingsKeys::serverAddress(settings, active));
    ui->useOtherServers->setChecked(SettingsKeys::useOtherServers(settings));

    settings.setValue(SettingsKeys::IndexFile, tr(SettingsKeys::IndexFileName));
    settings.setValue(SettingsKeys::IndexForDelFile, tr(SettingsKeys::IndexForDelFileName));

    // A value this program does not know is replaced, so the store always names a box.
    const QString language = InterfaceLanguage::stored();
    languageBoxes(*ui)[std::size_t(InterfaceLanguage::choices().indexOf(language))]->setChecked(true);
    settings.setValue(SettingsKeys::Lang, language);

    ui->downloadsAtOnce->setValue(SettingsKeys::downloadsAtOnce());
    ui->downloadRateLimit->setValue(int(SettingsKeys::downloadRateLimitBytesPerSecond() / 1024));
}

void Settings::SaveSettings()
{
    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    const auto languages = languageBoxes(*ui);
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i]->isChecked())
            settings.setValue(SettingsKeys::Lang, InterfaceLanguage::choices().at(int(i)));
    }

    std::array<QString, 3> addresses;
    const auto fields = editableServerFields(*ui);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        addresses[i] = withTrailingSlash(fields[i]->text());
        settings.setValue(SettingsKeys::serverKey(int(i) + 2), addresses[i]);
    }
    // A pasted line often brings a space or two along; the key itself has none.
    const auto keyFields = publicKeyFields(*ui);
    for (std::size_t i = 0; i < keyFields.size(); ++i)
        settings.setValue(SettingsKeys::publicKeyKey(int(i) + 2), keyFields[i]->text().trimmed());

    settings.setValue(SettingsKeys::IndexFile, tr(SettingsKeys::IndexFileName));
    settings.setValue(SettingsKeys::IndexForDelFile, tr(SettingsKeys::IndexForDelFileName));

    const auto boxes = useBoxes(*ui);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!boxes[i]->isChecked())
            continue;
        settings.setValue(SettingsKeys::ServerActive, static_cast<int>(i) + 1);
        // Server 1 is never edited here, so its address comes from the store, not from its field.
        const QString current = i == 0 ? SettingsKeys::serverAddress(settings, 1) : addresses[i - 1];
        settings.setValue(SettingsKeys::CurServer, current);
        break;
    }

    settings.setValue(SettingsKeys::UseOtherServers, ui->useOtherServers->isChecked());
    settings.setValue(SettingsKeys::DownloadsAtOnce, ui->downloadsAtOnce->value());
    settings.setValue(SettingsKeys::DownloadRateLimit, ui->downloadRateLimit->value());
}

void Settings::OkSlot()
{
    SaveSettings();
    close();
}

void Settings::CancelSlot()
{
    close();
}

void Settings::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
