<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>About</name>
    <message>
        <source>Vireo-Updater :: About</source>
        <translation>Vireo-Updater :: Über</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;More info at &lt;a href=&quot;https://www.halvane-studio.com/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;https://www.halvane-studio.com/&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Mehr Informationen unter &lt;a href=&quot;https://www.halvane-studio.com/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;https://www.halvane-studio.com/&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;More info at &lt;a href=&quot;https://korvel-team.org/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;https://korvel-team.org/&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Mehr Informationen unter &lt;a href=&quot;https://korvel-team.org/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;https://korvel-team.org/&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Vireo-Updater ver.: </source>
        <translation>Vireo-Updater, Version: </translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-size:8pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Official site of project Vireo-Package (&lt;/span&gt;&lt;a href=&quot;https://vireo-packages.net/&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;https://vireo-packages.net/&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Made by the Halvane studio (&lt;/span&gt;&lt;a href=&quot;https://www.halvane-studio.com/&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;https://www.halvane-studio.com/&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;&amp;amp;&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;the VA Korvel team (&lt;/span&gt;&lt;a href=&quot;https://korvel-team.org/&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;https://korvel-team.org/&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;***&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Programming: Korvel team developers (&lt;/span&gt;&lt;a href=&quot;mailto:dev@korvel-team.org&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;dev@korvel-team.org&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-size:8pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Offizielle Website des Projekts Vireo-Package (&lt;/span&gt;&lt;a href=&quot;https://vireo-packages.net/&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;https://vireo-packages.net/&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Erstellt vom Studio Halvane (&lt;/span&gt;&lt;a href=&quot;https://www.halvane-studio.com/&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;https://www.halvane-studio.com/&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;&amp;amp;&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;dem Team VA Korvel (&lt;/span&gt;&lt;a href=&quot;https://korvel-team.org/&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;https://korvel-team.org/&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;***&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Programmierung: Entwickler des Korvel-Teams (&lt;/span&gt;&lt;a href=&quot;mailto:dev@korvel-team.org&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;dev@korvel-team.org&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Vireo-Updater</source>
        <translation>Vireo-Updater</translation>
    </message>
    <message>
        <source> Ver.: </source>
        <translation> Version: </translation>
    </message>
</context>
<context>
    <name>BaseSteps</name>
    <message>
        <source>Error: No data arrived from &lt;%1&gt; for %2 seconds.</source>
        <translation>Fehler: Von &lt;%1&gt; kamen %2 Sekunden lang keine Daten.</translation>
    </message>
    <message>
        <source>Error: The connection to %1 is not secure: %2.</source>
        <translation>Fehler: Die Verbindung zu %1 ist nicht sicher: %2.</translation>
    </message>
    <message>
        <source>Error: The proxy &lt;%1&gt; could not be used: %2.</source>
        <translation>Fehler: Der Proxy &lt;%1&gt; konnte nicht verwendet werden: %2.</translation>
    </message>
    <message>
        <source>No data arrived for %1 seconds</source>
        <translation>Seit %1 Sekunden keine Daten empfangen</translation>
    </message>
    <message>
        <source>Error : %1.</source>
        <translation>Fehler: %1.</translation>
    </message>
</context>
<context>
    <name>IndexStep</name>
    <message>
        <source>Downloading the index files from the server &quot;%1&quot; ...</source>
        <translation>Die Indexdateien werden vom Server „%1“ geladen …</translation>
    </message>
    <message>
        <source>To make all the packages up-to-date you have to download %1 MB of %2 MB</source>
        <translation>Um alle Pakete zu aktualisieren, sind %1 MB von %2 MB herunterzuladen</translation>
    </message>
    <message>
        <source>Select the packages you want to update and click &quot;Update&quot;.</source>
        <translation>Wählen Sie die Pakete aus, die Sie aktualisieren möchten, und klicken Sie auf „Aktualisieren“.</translation>
    </message>
    <message>
        <source>Congratulations! All the packages are fully up-to-date.</source>
        <translation>Glückwunsch! Alle Pakete sind auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>Cannot get indexing successfully done!</source>
        <translation>Die Indizierung konnte nicht abgeschlossen werden!</translation>
    </message>
    <message>
        <source>Please wait...</source>
        <translation>Bitte warten …</translation>
    </message>
    <message>
        <source>%3 (%4)</source>
        <translation>%3 (%4)</translation>
    </message>
    <message>
        <source>Up-to-date</source>
        <translation>Aktuell</translation>
    </message>
    <message>
        <source>Out-of-date</source>
        <translation>Veraltet</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Nicht installiert</translation>
    </message>
    <message>
        <source>Unknown state</source>
        <translation>Unbekannter Zustand</translation>
    </message>
    <message>
        <source>Warning: The index names &lt;%1&gt;, which is neither checked nor downloaded: %2</source>
        <translation>Warnung: Der Index nennt &lt;%1&gt;; diese Datei wird weder geprüft noch heruntergeladen: %2</translation>
    </message>
    <message>
        <source>An earlier line of the index names the same file with another size or checksum.</source>
        <translation>Eine frühere Zeile des Index nennt dieselbe Datei mit anderer Größe oder Prüfsumme.</translation>
    </message>
    <message>
        <source>Error: Cannot write file: &lt;%1&gt;; Reason: %2</source>
        <translation>Fehler: Datei kann nicht geschrieben werden: &lt;%1&gt;; Grund: %2</translation>
    </message>
    <message>
        <source>Error: The file &lt;%1&gt; is larger than %2 MB, more than an index file may be; its download was stopped.</source>
        <translation>Fehler: Die Datei &lt;%1&gt; ist größer als %2 MB, mehr als eine Indexdatei sein darf; ihr Download wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Error: The index file lists &lt;%1&gt;, which is passed over: the name &quot;%2&quot; %3.</source>
        <translation>Fehler: Die Indexdatei nennt &lt;%1&gt;; diese Datei wird übergangen: Der Name „%2“ %3.</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>Error: The index file has zero size!</source>
        <translation>Fehler: Die Indexdatei ist leer!</translation>
    </message>
    <message>
        <source>Error: The index file has wrong format!</source>
        <translation>Fehler: Die Indexdatei hat ein falsches Format!</translation>
    </message>
    <message>
        <source>Error: The index of %1 is not signed by its key.</source>
        <translation>Fehler: Der Index von %1 ist nicht mit seinem Schlüssel signiert.</translation>
    </message>
    <message>
        <source>Error: The index of %1 is older than one already seen (rollback).</source>
        <translation>Fehler: Der Index von %1 ist älter als ein bereits gesehener (Rollback).</translation>
    </message>
    <message>
        <source>Error: The index of %1 expired on %2.</source>
        <translation>Fehler: Der Index von %1 ist am %2 abgelaufen.</translation>
    </message>
    <message>
        <source>Error: The index files of %1 do not match their signature.</source>
        <translation>Fehler: Die Indexdateien von %1 passen nicht zu ihrer Signatur.</translation>
    </message>
    <message>
        <source>Server %1 did not answer (%2); using %3.</source>
        <translation>Server %1 hat nicht geantwortet (%2); %3 wird verwendet.</translation>
    </message>
    <message>
        <source>Server %1 has another index; not used.</source>
        <translation>Server %1 hat einen anderen Index; wird nicht verwendet.</translation>
    </message>
    <message>
        <source>Server %1 did not answer (%2); not used.</source>
        <translation>Server %1 hat nicht geantwortet (%2); wird nicht verwendet.</translation>
    </message>
    <message>
        <source>unusable index</source>
        <translation>unbrauchbarer Index</translation>
    </message>
    <message>
        <source>bad signature</source>
        <translation>ungültige Signatur</translation>
    </message>
</context>
<context>
    <name>Launcher</name>
    <message>
        <source>Vireo-Updater is already running.</source>
        <translation>Vireo-Updater läuft bereits.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Vireo-Updater</source>
        <translation>Vireo-Updater</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>logo</translation>
    </message>
    <message>
        <source>background-image: url(:/vireo_logo.png);</source>
        <translation>background-image: url(:/vireo_logo.png);</translation>
    </message>
    <message>
        <source>Target path:</source>
        <translation>Zielordner:</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Specify the X-Plane executable file location</source>
        <translation>Geben Sie an, wo die Programmdatei von X-Plane liegt</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>log</source>
        <translation>log</translation>
    </message>
    <message>
        <source>Vireo-Package list available on the server:</source>
        <translation>Auf dem Server verfügbare Vireo-Pakete:</translation>
    </message>
    <message>
        <source>Select packages you want to update and click Update button.</source>
        <translation>Wählen Sie die Pakete aus, die Sie aktualisieren möchten, und klicken Sie auf „Aktualisieren“.</translation>
    </message>
    <message>
        <source>#ID</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Size (MB)</source>
        <translation>Größe, MB</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Select all packages to be updated (Ctrl+A)</source>
        <translation>Alle Pakete zum Aktualisieren auswählen (Strg+A)</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Cancel the current operation</source>
        <translation>Den laufenden Vorgang abbrechen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Index local files to determine the files need to be updated (Ctrl+I)</source>
        <translation>Lokale Dateien indizieren, um festzustellen, welche aktualisiert werden müssen (Strg+I)</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Indizieren</translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation>Ctrl+I</translation>
    </message>
    <message>
        <source>Update selected packages (Ctrl+U)</source>
        <translation>Ausgewählte Pakete aktualisieren (Strg+U)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Ctrl+U</source>
        <translation>Ctrl+U</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Set X-Plane location</source>
        <translation>X-Plane-Ordner festlegen</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>About this program</source>
        <translation>Über dieses Programm</translation>
    </message>
    <message>
        <source>Ctrl+/</source>
        <translation>Ctrl+/</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Über Qt</translation>
    </message>
    <message>
        <source>Set Custom Path</source>
        <translation>Eigenen Ordner festlegen</translation>
    </message>
    <message>
        <source>Ctrl+Shift+O</source>
        <translation>Ctrl+Shift+O</translation>
    </message>
    <message>
        <source>Verify All Files</source>
        <translation>Alle Dateien prüfen</translation>
    </message>
    <message>
        <source>Index local files, reading every file again in full (Ctrl+Shift+I)</source>
        <translation>Lokale Dateien indizieren und dabei jede Datei erneut vollständig lesen (Strg+Umschalt+I)</translation>
    </message>
    <message>
        <source>Ctrl+Shift+I</source>
        <translation>Ctrl+Shift+I</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Vireo-Updater, Ver.:</source>
        <translation>Vireo-Updater, Version:</translation>
    </message>
    <message>
        <source>Specify the X-Plane executable file location and click &quot;Index&quot;</source>
        <translation>Wählen Sie die Programmdatei von X-Plane und klicken Sie auf „Indizieren“,</translation>
    </message>
    <message>
        <source>to determine files need to be updated.</source>
        <translation>um festzustellen, welche Dateien aktualisiert werden müssen.</translation>
    </message>
    <message>
        <source>X-Plane</source>
        <translation>X-Plane</translation>
    </message>
    <message>
        <source>Resources</source>
        <translation>Resources</translation>
    </message>
    <message>
        <source>plugins</source>
        <translation>plugins</translation>
    </message>
    <message>
        <source>X-IvAp Resources</source>
        <translation>X-IvAp Resources</translation>
    </message>
    <message>
        <source>CSL</source>
        <translation>CSL</translation>
    </message>
    <message>
        <source>Error: The X-IvAp plugin is not installed in the selected X-Plane instalation!</source>
        <translation>Fehler: In der gewählten X-Plane-Installation ist das X-IvAp-Plugin nicht installiert!</translation>
    </message>
    <message>
        <source>Warning! This function is designed for advanced users. Please use it only if you understand what you are doing otherwise the program can become unusable!</source>
        <translation>Achtung! Diese Funktion ist für erfahrene Benutzer gedacht. Verwenden Sie sie nur, wenn Sie wissen, was Sie tun, sonst kann das Programm unbrauchbar werden!</translation>
    </message>
    <message>
        <source>Vireo-Updater :: Specify target folder</source>
        <translation>Vireo-Updater :: Zielordner festlegen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
</context>
<context>
    <name>NetTransport</name>
    <message>
        <source>The host name did not match any of the valid hosts for this certificate</source>
        <translation>Der Hostname stimmt mit keinem der für dieses Zertifikat gültigen Hosts überein</translation>
    </message>
    <message>
        <source>Connection closed after %1 bytes</source>
        <translation>Verbindung nach %1 Bytes geschlossen</translation>
    </message>
    <message>
        <source>Connection closed after %1 of %2 bytes</source>
        <translation>Verbindung nach %1 von %2 Bytes geschlossen</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>The certificate is self-signed, and untrusted</source>
        <translation>Das Zertifikat ist selbst signiert und nicht vertrauenswürdig</translation>
    </message>
    <message>
        <source>The certificate has expired</source>
        <translation>Das Zertifikat ist abgelaufen</translation>
    </message>
    <message>
        <source>The certificate is not yet valid</source>
        <translation>Das Zertifikat ist noch nicht gültig</translation>
    </message>
    <message>
        <source>The issuer certificate of a locally looked up certificate could not be found</source>
        <translation>Das Ausstellerzertifikat eines lokal gefundenen Zertifikats wurde nicht gefunden</translation>
    </message>
    <message>
        <source>The tunnel was refused with status %1</source>
        <translation>Der Tunnel wurde mit Status %1 abgelehnt</translation>
    </message>
    <message>
        <source>Host %1 not found</source>
        <translation>Host %1 nicht gefunden</translation>
    </message>
    <message>
        <source>Connection closed without an answer</source>
        <translation>Verbindung ohne Antwort geschlossen</translation>
    </message>
    <message>
        <source>Operation timed out</source>
        <translation>Zeitüberschreitung</translation>
    </message>
    <message>
        <source>Header too long</source>
        <translation>Kopfzeile zu lang</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>Insecure redirect</source>
        <translation>Unsichere Weiterleitung</translation>
    </message>
    <message>
        <source>Too many redirects</source>
        <translation>Zu viele Weiterleitungen</translation>
    </message>
    <message>
        <source>Proxy authentication required</source>
        <translation>Proxy-Authentifizierung erforderlich</translation>
    </message>
    <message>
        <source>Body larger than %1 bytes</source>
        <translation>Antwortinhalt größer als %1 Bytes</translation>
    </message>
    <message>
        <source>Differing lengths in Content-Length</source>
        <translation>Unterschiedliche Längen in Content-Length</translation>
    </message>
</context>
<context>
    <name>PackageAdditionalInfo</name>
    <message>
        <source>Vireo-Updater :: Info</source>
        <translation>Vireo-Updater :: Info</translation>
    </message>
    <message>
        <source>Info about the selected Vireo Package:</source>
        <translation>Informationen zum ausgewählten Vireo-Paket:</translation>
    </message>
    <message>
        <source>Info about the selected Vireo Package</source>
        <translation>Informationen zum ausgewählten Vireo-Paket</translation>
    </message>
    <message>
        <source>Click to close the window</source>
        <translation>Klicken, um das Fenster zu schließen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>There is no information...</source>
        <translation>Keine Informationen vorhanden …</translation>
    </message>
</context>
<context>
    <name>PackageRemoval</name>
    <message>
        <source>Not removed: %1: %2</source>
        <translation>Nicht entfernt: %1: %2</translation>
    </message>
    <message>
        <source>The plugin&apos;s data files stay.</source>
        <translation>Die Datendateien des Plugins bleiben.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Es ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>The path passes through a link.</source>
        <translation>Der Pfad führt über einen Link.</translation>
    </message>
</context>
<context>
    <name>ProxyCredentials</name>
    <message>
        <source>Proxy Authentication</source>
        <translation>Proxy-Authentifizierung</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>The proxy %1 asks for a user name and password.</source>
        <translation>Der Proxy %1 verlangt einen Benutzernamen und ein Passwort.</translation>
    </message>
</context>
<context>
    <name>RemovalStep</name>
    <message>
        <source>Removed the package %1: %2 files, %3 MB.</source>
        <translation>Paket %1 entfernt: %2 Dateien, %3 MB.</translation>
    </message>
    <message>
        <source>Remove the package %1? This frees %2 MB.</source>
        <translation>Das Paket %1 entfernen? Dadurch werden %2 MB frei.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Vireo-Updater :: Settings</source>
        <translation>Vireo-Updater :: Einstellungen</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Server 1:</source>
        <translation>Server 1:</translation>
    </message>
    <message>
        <source>Server address #1</source>
        <translation>Serveradresse Nr. 1</translation>
    </message>
    <message>
        <source>The program will use the selected server</source>
        <translation>Das Programm verwendet den ausgewählten Server</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Verwenden</translation>
    </message>
    <message>
        <source>Server 2:</source>
        <translation>Server 2:</translation>
    </message>
    <message>
        <source>Server address #2</source>
        <translation>Serveradresse Nr. 2</translation>
    </message>
    <message>
        <source>Server 3:</source>
        <translation>Server 3:</translation>
    </message>
    <message>
        <source>Server address #3</source>
        <translation>Serveradresse Nr. 3</translation>
    </message>
    <message>
        <source>Server 4:</source>
        <translation>Server 4:</translation>
    </message>
    <message>
        <source>Server address #4</source>
        <translation>Serveradresse Nr. 4</translation>
    </message>
    <message>
        <source>Lang</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>The language of the system, if the program has it; English otherwise</source>
        <translation>Die Sprache des Systems, sofern das Programm sie anbietet, sonst Englisch</translation>
    </message>
    <message>
        <source>default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>The language changes when the program starts again.</source>
        <translation>Die Sprache wechselt beim nächsten Programmstart.</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Downloads at once</source>
        <translation>Gleichzeitige Downloads</translation>
    </message>
    <message>
        <source>How many files an update downloads at the same time</source>
        <translation>Wie viele Dateien eine Aktualisierung gleichzeitig herunterlädt</translation>
    </message>
    <message>
        <source>Limit download rate</source>
        <translation>Downloadrate begrenzen</translation>
    </message>
    <message>
        <source>Kilobytes per second for the whole update; 0 = no limit</source>
        <translation>Kilobyte pro Sekunde für die gesamte Aktualisierung; 0 = keine Begrenzung</translation>
    </message>
    <message>
        <source> KB/s</source>
        <translation> KB/s</translation>
    </message>
    <message>
        <source>Click to cancel changes</source>
        <translation>Klicken, um die Änderungen zu verwerfen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Click to save changes</source>
        <translation>Klicken, um die Änderungen zu speichern</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Key:</source>
        <translation>Schlüssel:</translation>
    </message>
    <message>
        <source>The public key server #2 signs its index with (the line of its .pub file); empty for a server that does not sign</source>
        <translation>Der öffentliche Schlüssel, mit dem Server Nr. 2 seinen Index signiert (die Zeile seiner .pub-Datei); leer für einen Server, der nicht signiert</translation>
    </message>
    <message>
        <source>The public key server #3 signs its index with (the line of its .pub file); empty for a server that does not sign</source>
        <translation>Der öffentliche Schlüssel, mit dem Server Nr. 3 seinen Index signiert (die Zeile seiner .pub-Datei); leer für einen Server, der nicht signiert</translation>
    </message>
    <message>
        <source>The public key server #4 signs its index with (the line of its .pub file); empty for a server that does not sign</source>
        <translation>Der öffentliche Schlüssel, mit dem Server Nr. 4 seinen Index signiert (die Zeile seiner .pub-Datei); leer für einen Server, der nicht signiert</translation>
    </message>
    <message>
        <source>When the selected server cannot give the index, the next server gives it; servers with the same index share the downloads</source>
        <translation>Kann der gewählte Server den Index nicht liefern, liefert ihn der nächste; Server mit demselben Index teilen sich die Downloads</translation>
    </message>
    <message>
        <source>Use the other servers when the active one fails</source>
        <translation>Die anderen Server verwenden, wenn der aktive ausfällt</translation>
    </message>
</context>
<context>
    <name>UpdateStep</name>
    <message>
        <source>Updating: %1...</source>
        <translation>Aktualisierung: %1 …</translation>
    </message>
    <message>
        <source>Not updated: &lt;%1&gt;; Reason: %2</source>
        <translation>Nicht aktualisiert: &lt;%1&gt;; Grund: %2</translation>
    </message>
    <message>
        <source>The operation has been canceled by user!</source>
        <translation>Der Vorgang wurde vom Benutzer abgebrochen!</translation>
    </message>
    <message>
        <source>Cleanup procedure done. Removed %1 files.</source>
        <translation>Bereinigung abgeschlossen. Entfernte Dateien: %1.</translation>
    </message>
    <message>
        <source>Updating process is successfully done!</source>
        <translation>Die Aktualisierung wurde erfolgreich abgeschlossen!</translation>
    </message>
    <message>
        <source>Warning: Updating process is NOT done! %1 files have NOT been updated for some reasons.</source>
        <translation>Warnung: Die Aktualisierung ist NICHT abgeschlossen! %1 Dateien wurden aus verschiedenen Gründen NICHT aktualisiert.</translation>
    </message>
    <message>
        <source>Another update of %1 is running.</source>
        <translation>Eine andere Aktualisierung von %1 läuft bereits.</translation>
    </message>
    <message>
        <source>Error: Cannot lock the target folder %1: %2</source>
        <translation>Fehler: Der Zielordner %1 kann nicht gesperrt werden: %2</translation>
    </message>
    <message>
        <source>Error: Not enough free space in %1: %2 MB needed, %3 MB free.</source>
        <translation>Fehler: Nicht genug freier Speicher in %1: %2 MB benötigt, %3 MB frei.</translation>
    </message>
    <message>
        <source>The path lies outside the target folder.</source>
        <translation>Der Pfad liegt außerhalb des Zielordners.</translation>
    </message>
    <message>
        <source>The path names a folder, not a file.</source>
        <translation>Der Pfad bezeichnet einen Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>The file &lt;%1&gt; is in the way, and the delete index does not name it.</source>
        <translation>Die Datei &lt;%1&gt; steht im Weg, und der Löschindex nennt sie nicht.</translation>
    </message>
    <message>
        <source>The folder &lt;%1&gt; is in the way and holds what the delete index does not name.</source>
        <translation>Der Ordner &lt;%1&gt; steht im Weg und enthält etwas, das der Löschindex nicht nennt.</translation>
    </message>
    <message>
        <source>Its downloaded file was replaced by something else.</source>
        <translation>Die heruntergeladene Datei wurde durch etwas anderes ersetzt.</translation>
    </message>
    <message>
        <source>The folder &lt;%1&gt; cannot be made.</source>
        <translation>Der Ordner &lt;%1&gt; kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>cannot write</source>
        <translation>nicht schreibbar</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; is larger than the %2 bytes the index lists.</source>
        <translation>Fehler: Die heruntergeladene Datei &lt;%1&gt; ist größer als die %2 Bytes, die der Index angibt.</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; is larger than %2 MB.</source>
        <translation>Fehler: Die heruntergeladene Datei &lt;%1&gt; ist größer als %2 MB.</translation>
    </message>
    <message>
        <source>larger than listed</source>
        <translation>größer als angegeben</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; has %2 bytes, the server announced Content-Length: %3.</source>
        <translation>Fehler: Die heruntergeladene Datei &lt;%1&gt; hat %2 Bytes, der Server kündigte Content-Length: %3 an.</translation>
    </message>
    <message>
        <source>Error: Cannot write file: &lt;%1&gt;; Reason: %2</source>
        <translation>Fehler: Datei kann nicht geschrieben werden: &lt;%1&gt;; Grund: %2</translation>
    </message>
    <message>
        <source>size or checksum differs from the index</source>
        <translation>Größe oder Prüfsumme weicht vom Index ab</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; has %2 bytes, the index lists %3.</source>
        <translation>Fehler: Die heruntergeladene Datei &lt;%1&gt; hat %2 Bytes, der Index gibt %3 an.</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; does not match its checksum in the index.</source>
        <translation>Fehler: Die heruntergeladene Datei &lt;%1&gt; passt nicht zu ihrer Prüfsumme im Index.</translation>
    </message>
    <message>
        <source>On this file system the path names the same file as &lt;%1&gt;, which the index lists first.</source>
        <translation>Auf diesem Dateisystem bezeichnet der Pfad dieselbe Datei wie &lt;%1&gt;, die im Index zuerst steht.</translation>
    </message>
    <message>
        <source>%p% — %1 of %2 MB</source>
        <translation>%p% — %1 von %2 MB</translation>
    </message>
    <message>
        <source>, %1 MB/s</source>
        <translation>, %1 MB/s</translation>
    </message>
    <message>
        <source>, %1 left</source>
        <translation>, noch %1</translation>
    </message>
    <message>
        <source>not written</source>
        <translation>nicht geschrieben</translation>
    </message>
    <message>
        <source>Error: The signature of the index lists no file &lt;%1&gt;; it is not placed.</source>
        <translation>Fehler: Die Signatur des Index führt keine Datei &lt;%1&gt;; sie wird nicht abgelegt.</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Updating %1%</source>
        <translation>Aktualisierung %1%</translation>
    </message>
    <message>
        <source>Up-to-date</source>
        <translation>Aktuell</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>not installed</source>
        <translation>nicht installiert</translation>
    </message>
    <message>
        <source>unknown version</source>
        <translation>unbekannte Version</translation>
    </message>
    <message>
        <source>%1: %2 → %3, %4 files changed, %5 removed</source>
        <translation>%1: %2 → %3, %4 Dateien geändert, %5 entfernt</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; does not match its checksum in the signature of the index.</source>
        <translation>Fehler: Die heruntergeladene Datei &lt;%1&gt; passt nicht zu ihrer Prüfsumme in der Signatur des Index.</translation>
    </message>
    <message>
        <source>Not updated: &lt;%1&gt;; Reason: %2; Server: %3</source>
        <translation>Nicht aktualisiert: &lt;%1&gt;; Grund: %2; Server: %3</translation>
    </message>
    <message>
        <source>%1 MB from %2</source>
        <translation>%1 MB von %2</translation>
    </message>
    <message>
        <source>%1 was not updated: %2 of %3 files failed</source>
        <translation>%1 wurde nicht aktualisiert: %2 von %3 Dateien fehlgeschlagen</translation>
    </message>
    <message>
        <source>cannot write to the disk</source>
        <translation>kann nicht auf die Festplatte schreiben</translation>
    </message>
    <message>
        <source>the plugin data files</source>
        <translation>die Datendateien des Plugins</translation>
    </message>
    <message>
        <source>Finished the interrupted update of %1.</source>
        <translation>Die unterbrochene Aktualisierung von %1 wurde abgeschlossen.</translation>
    </message>
    <message>
        <source>Server %1 failed %2 (%3); fetching it from another server.</source>
        <translation>Server %1 konnte %2 nicht liefern (%3); die Datei wird von einem anderen Server geladen.</translation>
    </message>
    <message>
        <source>Server %1 failed %2 files in a row; not used for the rest of this update.</source>
        <translation>Server %1 ist bei %2 Dateien in Folge fehlgeschlagen; wird für den Rest dieser Aktualisierung nicht verwendet.</translation>
    </message>
    <message>
        <source>no data for %1 seconds while another server sends</source>
        <translation>seit %1 Sekunden keine Daten, während ein anderer Server sendet</translation>
    </message>
</context>
</TS>
