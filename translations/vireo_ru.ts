<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>About</name>
    <message>
        <source>Vireo-Updater :: About</source>
        <translation>Vireo-Updater :: О программе</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;More info at &lt;a href=&quot;https://www.halvane-studio.com/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;https://www.halvane-studio.com/&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Подробнее: &lt;a href=&quot;https://www.halvane-studio.com/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;https://www.halvane-studio.com/&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;More info at &lt;a href=&quot;https://korvel-team.org/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;https://korvel-team.org/&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Подробнее: &lt;a href=&quot;https://korvel-team.org/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;https://korvel-team.org/&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Vireo-Updater ver.: </source>
        <translation>Vireo-Updater, версия: </translation>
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
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Официальный сайт проекта Vireo-Package (&lt;/span&gt;&lt;a href=&quot;https://vireo-packages.net/&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;https://vireo-packages.net/&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Создано студией Halvane (&lt;/span&gt;&lt;a href=&quot;https://www.halvane-studio.com/&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;https://www.halvane-studio.com/&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;&amp;amp;&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;командой VA Korvel (&lt;/span&gt;&lt;a href=&quot;https://korvel-team.org/&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;https://korvel-team.org/&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;***&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Программирование: разработчики команды Korvel (&lt;/span&gt;&lt;a href=&quot;mailto:dev@korvel-team.org&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;dev@korvel-team.org&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Vireo-Updater</source>
        <translation>Vireo-Updater</translation>
    </message>
    <message>
        <source> Ver.: </source>
        <translation> версия: </translation>
    </message>
</context>
<context>
    <name>BaseSteps</name>
    <message>
        <source>Error: No data arrived from &lt;%1&gt; for %2 seconds.</source>
        <translation>Ошибка: от &lt;%1&gt; не поступало данных в течение %2 с.</translation>
    </message>
    <message>
        <source>Error: The connection to %1 is not secure: %2.</source>
        <translation>Ошибка: соединение с %1 не защищено: %2.</translation>
    </message>
    <message>
        <source>Error: The proxy &lt;%1&gt; could not be used: %2.</source>
        <translation>Ошибка: не удалось использовать прокси-сервер &lt;%1&gt;: %2.</translation>
    </message>
    <message>
        <source>No data arrived for %1 seconds</source>
        <translation>Данные не поступали в течение %1 с</translation>
    </message>
    <message>
        <source>Error : %1.</source>
        <translation>Ошибка: %1.</translation>
    </message>
</context>
<context>
    <name>IndexStep</name>
    <message>
        <source>Downloading the index files from the server &quot;%1&quot; ...</source>
        <translation>Загрузка индексных файлов с сервера «%1»...</translation>
    </message>
    <message>
        <source>To make all the packages up-to-date you have to download %1 MB of %2 MB</source>
        <translation>Чтобы обновить все пакеты, нужно загрузить %1 МБ из %2 МБ</translation>
    </message>
    <message>
        <source>Select the packages you want to update and click &quot;Update&quot;.</source>
        <translation>Выберите пакеты, которые нужно обновить, и нажмите «Обновить».</translation>
    </message>
    <message>
        <source>Congratulations! All the packages are fully up-to-date.</source>
        <translation>Поздравляем! Все пакеты в актуальном состоянии.</translation>
    </message>
    <message>
        <source>Cannot get indexing successfully done!</source>
        <translation>Не удалось выполнить индексацию!</translation>
    </message>
    <message>
        <source>Please wait...</source>
        <translation>Подождите...</translation>
    </message>
    <message>
        <source>%3 (%4)</source>
        <translation>%3 (%4)</translation>
    </message>
    <message>
        <source>Up-to-date</source>
        <translation>Актуален</translation>
    </message>
    <message>
        <source>Out-of-date</source>
        <translation>Устарел</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Не установлен</translation>
    </message>
    <message>
        <source>Unknown state</source>
        <translation>Состояние неизвестно</translation>
    </message>
    <message>
        <source>Warning: The index names &lt;%1&gt;, which is neither checked nor downloaded: %2</source>
        <translation>Предупреждение: в индексе указан &lt;%1&gt;, но он не проверяется и не загружается: %2</translation>
    </message>
    <message>
        <source>An earlier line of the index names the same file with another size or checksum.</source>
        <translation>В одной из предыдущих строк индекса тот же файл указан с другим размером или контрольной суммой.</translation>
    </message>
    <message>
        <source>Error: Cannot write file: &lt;%1&gt;; Reason: %2</source>
        <translation>Ошибка: не удалось записать файл: &lt;%1&gt;; причина: %2</translation>
    </message>
    <message>
        <source>Error: The file &lt;%1&gt; is larger than %2 MB, more than an index file may be; its download was stopped.</source>
        <translation>Ошибка: файл &lt;%1&gt; больше %2 МБ, а индексный файл не может быть таким большим; его загрузка остановлена.</translation>
    </message>
    <message>
        <source>Error: The index file lists &lt;%1&gt;, which is passed over: the name &quot;%2&quot; %3.</source>
        <translation>Ошибка: индексный файл содержит &lt;%1&gt;, этот файл пропущен: имя «%2» %3.</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Ошибка: %1</translation>
    </message>
    <message>
        <source>Error: The index file has zero size!</source>
        <translation>Ошибка: индексный файл пуст!</translation>
    </message>
    <message>
        <source>Error: The index file has wrong format!</source>
        <translation>Ошибка: неверный формат индексного файла!</translation>
    </message>
    <message>
        <source>Error: The index of %1 is not signed by its key.</source>
        <translation>Ошибка: индекс сервера %1 не подписан его ключом.</translation>
    </message>
    <message>
        <source>Error: The index of %1 is older than one already seen (rollback).</source>
        <translation>Ошибка: индекс сервера %1 старее уже полученного (откат).</translation>
    </message>
    <message>
        <source>Error: The index of %1 expired on %2.</source>
        <translation>Ошибка: срок действия индекса сервера %1 истёк %2.</translation>
    </message>
    <message>
        <source>Error: The index files of %1 do not match their signature.</source>
        <translation>Ошибка: файлы индекса сервера %1 не совпадают с их подписью.</translation>
    </message>
    <message>
        <source>Server %1 did not answer (%2); using %3.</source>
        <translation>Сервер %1 не ответил (%2); используется %3.</translation>
    </message>
    <message>
        <source>Server %1 has another index; not used.</source>
        <translation>На сервере %1 другой индекс; не используется.</translation>
    </message>
    <message>
        <source>Server %1 did not answer (%2); not used.</source>
        <translation>Сервер %1 не ответил (%2); не используется.</translation>
    </message>
    <message>
        <source>unusable index</source>
        <translation>непригодный индекс</translation>
    </message>
    <message>
        <source>bad signature</source>
        <translation>неверная подпись</translation>
    </message>
</context>
<context>
    <name>Launcher</name>
    <message>
        <source>Vireo-Updater is already running.</source>
        <translation>Vireo-Updater уже запущен.</translation>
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
        <translation>Папка:</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Specify the X-Plane executable file location</source>
        <translation>Укажите, где находится исполняемый файл X-Plane</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>log</source>
        <translation>log</translation>
    </message>
    <message>
        <source>Vireo-Package list available on the server:</source>
        <translation>Пакеты Vireo, доступные на сервере:</translation>
    </message>
    <message>
        <source>Select packages you want to update and click Update button.</source>
        <translation>Выберите пакеты, которые нужно обновить, и нажмите кнопку «Обновить».</translation>
    </message>
    <message>
        <source>#ID</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Сведения</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Size (MB)</source>
        <translation>Объём, МБ</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Код</translation>
    </message>
    <message>
        <source>Select all packages to be updated (Ctrl+A)</source>
        <translation>Выбрать все пакеты для обновления (Ctrl+A)</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Cancel the current operation</source>
        <translation>Отменить текущую операцию</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Index local files to determine the files need to be updated (Ctrl+I)</source>
        <translation>Проиндексировать локальные файлы, чтобы определить, какие нужно обновить (Ctrl+I)</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Индексировать</translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation>Ctrl+I</translation>
    </message>
    <message>
        <source>Update selected packages (Ctrl+U)</source>
        <translation>Обновить выбранные пакеты (Ctrl+U)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Ctrl+U</source>
        <translation>Ctrl+U</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Set X-Plane location</source>
        <translation>Указать расположение X-Plane</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>About this program</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Ctrl+/</source>
        <translation>Ctrl+/</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>О Qt</translation>
    </message>
    <message>
        <source>Set Custom Path</source>
        <translation>Указать другую папку</translation>
    </message>
    <message>
        <source>Ctrl+Shift+O</source>
        <translation>Ctrl+Shift+O</translation>
    </message>
    <message>
        <source>Verify All Files</source>
        <translation>Проверить все файлы</translation>
    </message>
    <message>
        <source>Index local files, reading every file again in full (Ctrl+Shift+I)</source>
        <translation>Проиндексировать локальные файлы, заново прочитав каждый файл целиком (Ctrl+Shift+I)</translation>
    </message>
    <message>
        <source>Ctrl+Shift+I</source>
        <translation>Ctrl+Shift+I</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Vireo-Updater, Ver.:</source>
        <translation>Vireo-Updater, версия:</translation>
    </message>
    <message>
        <source>Specify the X-Plane executable file location and click &quot;Index&quot;</source>
        <translation>Укажите, где находится исполняемый файл X-Plane, и нажмите «Индексировать»,</translation>
    </message>
    <message>
        <source>to determine files need to be updated.</source>
        <translation>чтобы определить, какие файлы нужно обновить.</translation>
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
        <translation>Ошибка: в выбранной установке X-Plane нет плагина X-IvAp!</translation>
    </message>
    <message>
        <source>Warning! This function is designed for advanced users. Please use it only if you understand what you are doing otherwise the program can become unusable!</source>
        <translation>Внимание! Эта функция предназначена для опытных пользователей. Пользуйтесь ею, только если понимаете, что делаете, иначе программа может перестать работать!</translation>
    </message>
    <message>
        <source>Vireo-Updater :: Specify target folder</source>
        <translation>Vireo-Updater :: Выбор целевой папки</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>NetTransport</name>
    <message>
        <source>The host name did not match any of the valid hosts for this certificate</source>
        <translation>Имя узла не совпадает ни с одним из допустимых для этого сертификата</translation>
    </message>
    <message>
        <source>Connection closed after %1 bytes</source>
        <translation>Соединение закрыто после %1 байт</translation>
    </message>
    <message>
        <source>Connection closed after %1 of %2 bytes</source>
        <translation>Соединение закрыто после %1 из %2 байт</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>В соединении отказано</translation>
    </message>
    <message>
        <source>The certificate is self-signed, and untrusted</source>
        <translation>Сертификат самоподписанный и не является доверенным</translation>
    </message>
    <message>
        <source>The certificate has expired</source>
        <translation>Срок действия сертификата истёк</translation>
    </message>
    <message>
        <source>The certificate is not yet valid</source>
        <translation>Сертификат ещё не вступил в силу</translation>
    </message>
    <message>
        <source>The issuer certificate of a locally looked up certificate could not be found</source>
        <translation>Не найден сертификат издателя для локально найденного сертификата</translation>
    </message>
    <message>
        <source>The tunnel was refused with status %1</source>
        <translation>В туннеле отказано, код состояния %1</translation>
    </message>
    <message>
        <source>Host %1 not found</source>
        <translation>Узел %1 не найден</translation>
    </message>
    <message>
        <source>Connection closed without an answer</source>
        <translation>Соединение закрыто без ответа</translation>
    </message>
    <message>
        <source>Operation timed out</source>
        <translation>Время ожидания истекло</translation>
    </message>
    <message>
        <source>Header too long</source>
        <translation>Слишком длинный заголовок</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Операция отменена</translation>
    </message>
    <message>
        <source>Insecure redirect</source>
        <translation>Небезопасное перенаправление</translation>
    </message>
    <message>
        <source>Too many redirects</source>
        <translation>Слишком много перенаправлений</translation>
    </message>
    <message>
        <source>Proxy authentication required</source>
        <translation>Требуется аутентификация на прокси-сервере</translation>
    </message>
    <message>
        <source>Body larger than %1 bytes</source>
        <translation>Тело ответа больше %1 байт</translation>
    </message>
    <message>
        <source>Differing lengths in Content-Length</source>
        <translation>Разные длины в Content-Length</translation>
    </message>
</context>
<context>
    <name>PackageAdditionalInfo</name>
    <message>
        <source>Vireo-Updater :: Info</source>
        <translation>Vireo-Updater :: Сведения</translation>
    </message>
    <message>
        <source>Info about the selected Vireo Package:</source>
        <translation>Сведения о выбранном пакете Vireo:</translation>
    </message>
    <message>
        <source>Info about the selected Vireo Package</source>
        <translation>Сведения о выбранном пакете Vireo</translation>
    </message>
    <message>
        <source>Click to close the window</source>
        <translation>Нажмите, чтобы закрыть окно</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>There is no information...</source>
        <translation>Сведений нет...</translation>
    </message>
</context>
<context>
    <name>PackageRemoval</name>
    <message>
        <source>Not removed: %1: %2</source>
        <translation>Не удалено: %1: %2</translation>
    </message>
    <message>
        <source>The plugin&apos;s data files stay.</source>
        <translation>Файлы данных плагина остаются.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Это не обычный файл.</translation>
    </message>
    <message>
        <source>The path passes through a link.</source>
        <translation>Путь проходит через ссылку.</translation>
    </message>
</context>
<context>
    <name>ProxyCredentials</name>
    <message>
        <source>Proxy Authentication</source>
        <translation>Аутентификация на прокси-сервере</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Пользователь:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>The proxy %1 asks for a user name and password.</source>
        <translation>Прокси-сервер %1 запрашивает имя пользователя и пароль.</translation>
    </message>
</context>
<context>
    <name>RemovalStep</name>
    <message>
        <source>Removed the package %1: %2 files, %3 MB.</source>
        <translation>Пакет %1 удалён: файлов — %2, %3 МБ.</translation>
    </message>
    <message>
        <source>Remove the package %1? This frees %2 MB.</source>
        <translation>Удалить пакет %1? Освободится %2 МБ.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Vireo-Updater :: Settings</source>
        <translation>Vireo-Updater :: Настройки</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Сервер</translation>
    </message>
    <message>
        <source>Server 1:</source>
        <translation>Сервер 1:</translation>
    </message>
    <message>
        <source>Server address #1</source>
        <translation>Адрес сервера № 1</translation>
    </message>
    <message>
        <source>The program will use the selected server</source>
        <translation>Программа будет использовать выбранный сервер</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Использовать</translation>
    </message>
    <message>
        <source>Server 2:</source>
        <translation>Сервер 2:</translation>
    </message>
    <message>
        <source>Server address #2</source>
        <translation>Адрес сервера № 2</translation>
    </message>
    <message>
        <source>Server 3:</source>
        <translation>Сервер 3:</translation>
    </message>
    <message>
        <source>Server address #3</source>
        <translation>Адрес сервера № 3</translation>
    </message>
    <message>
        <source>Server 4:</source>
        <translation>Сервер 4:</translation>
    </message>
    <message>
        <source>Server address #4</source>
        <translation>Адрес сервера № 4</translation>
    </message>
    <message>
        <source>Lang</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>The language of the system, if the program has it; English otherwise</source>
        <translation>Язык системы, если программа его поддерживает, иначе английский</translation>
    </message>
    <message>
        <source>default</source>
        <translation>по умолчанию</translation>
    </message>
    <message>
        <source>The language changes when the program starts again.</source>
        <translation>Язык сменится при следующем запуске программы.</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Загрузки</translation>
    </message>
    <message>
        <source>Downloads at once</source>
        <translation>Одновременных загрузок</translation>
    </message>
    <message>
        <source>How many files an update downloads at the same time</source>
        <translation>Сколько файлов обновление загружает одновременно</translation>
    </message>
    <message>
        <source>Limit download rate</source>
        <translation>Ограничить скорость загрузки</translation>
    </message>
    <message>
        <source>Kilobytes per second for the whole update; 0 = no limit</source>
        <translation>Килобайт в секунду на всё обновление; 0 — без ограничения</translation>
    </message>
    <message>
        <source> KB/s</source>
        <translation> КБ/с</translation>
    </message>
    <message>
        <source>Click to cancel changes</source>
        <translation>Нажмите, чтобы отменить изменения</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Click to save changes</source>
        <translation>Нажмите, чтобы сохранить изменения</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Key:</source>
        <translation>Ключ:</translation>
    </message>
    <message>
        <source>The public key server #2 signs its index with (the line of its .pub file); empty for a server that does not sign</source>
        <translation>Открытый ключ, которым сервер №2 подписывает свой индекс (строка из его файла .pub); оставьте пустым, если сервер не подписывает индекс</translation>
    </message>
    <message>
        <source>The public key server #3 signs its index with (the line of its .pub file); empty for a server that does not sign</source>
        <translation>Открытый ключ, которым сервер №3 подписывает свой индекс (строка из его файла .pub); оставьте пустым, если сервер не подписывает индекс</translation>
    </message>
    <message>
        <source>The public key server #4 signs its index with (the line of its .pub file); empty for a server that does not sign</source>
        <translation>Открытый ключ, которым сервер №4 подписывает свой индекс (строка из его файла .pub); оставьте пустым, если сервер не подписывает индекс</translation>
    </message>
    <message>
        <source>When the selected server cannot give the index, the next server gives it; servers with the same index share the downloads</source>
        <translation>Если выбранный сервер не может отдать индекс, его отдаёт следующий сервер; серверы с одинаковым индексом делят загрузки между собой</translation>
    </message>
    <message>
        <source>Use the other servers when the active one fails</source>
        <translation>Использовать другие серверы, если активный не работает</translation>
    </message>
</context>
<context>
    <name>UpdateStep</name>
    <message>
        <source>Updating: %1...</source>
        <translation>Обновление: %1...</translation>
    </message>
    <message>
        <source>Not updated: &lt;%1&gt;; Reason: %2</source>
        <translation>Не обновлён: &lt;%1&gt;; причина: %2</translation>
    </message>
    <message>
        <source>The operation has been canceled by user!</source>
        <translation>Операция отменена пользователем!</translation>
    </message>
    <message>
        <source>Cleanup procedure done. Removed %1 files.</source>
        <translation>Очистка завершена. Удалено файлов: %1.</translation>
    </message>
    <message>
        <source>Updating process is successfully done!</source>
        <translation>Обновление успешно завершено!</translation>
    </message>
    <message>
        <source>Warning: Updating process is NOT done! %1 files have NOT been updated for some reasons.</source>
        <translation>Предупреждение: обновление НЕ завершено! По разным причинам НЕ обновлено файлов: %1.</translation>
    </message>
    <message>
        <source>Another update of %1 is running.</source>
        <translation>Уже идёт другое обновление папки %1.</translation>
    </message>
    <message>
        <source>Error: Cannot lock the target folder %1: %2</source>
        <translation>Ошибка: не удалось заблокировать целевую папку %1: %2</translation>
    </message>
    <message>
        <source>Error: Not enough free space in %1: %2 MB needed, %3 MB free.</source>
        <translation>Ошибка: недостаточно места в %1: нужно %2 МБ, свободно %3 МБ.</translation>
    </message>
    <message>
        <source>The path lies outside the target folder.</source>
        <translation>Путь ведёт за пределы целевой папки.</translation>
    </message>
    <message>
        <source>The path names a folder, not a file.</source>
        <translation>Путь указывает на папку, а не на файл.</translation>
    </message>
    <message>
        <source>The file &lt;%1&gt; is in the way, and the delete index does not name it.</source>
        <translation>Мешает файл &lt;%1&gt;, которого нет в индексе удаления.</translation>
    </message>
    <message>
        <source>The folder &lt;%1&gt; is in the way and holds what the delete index does not name.</source>
        <translation>Мешает папка &lt;%1&gt;, в которой есть то, чего нет в индексе удаления.</translation>
    </message>
    <message>
        <source>Its downloaded file was replaced by something else.</source>
        <translation>Загруженный файл был заменён чем-то другим.</translation>
    </message>
    <message>
        <source>The folder &lt;%1&gt; cannot be made.</source>
        <translation>Не удалось создать папку &lt;%1&gt;.</translation>
    </message>
    <message>
        <source>cannot write</source>
        <translation>запись невозможна</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; is larger than the %2 bytes the index lists.</source>
        <translation>Ошибка: загруженный файл &lt;%1&gt; больше, чем %2 байт, указанные в индексе.</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; is larger than %2 MB.</source>
        <translation>Ошибка: загруженный файл &lt;%1&gt; больше %2 МБ.</translation>
    </message>
    <message>
        <source>larger than listed</source>
        <translation>больше указанного размера</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; has %2 bytes, the server announced Content-Length: %3.</source>
        <translation>Ошибка: размер загруженного файла &lt;%1&gt; — %2 байт, а сервер объявил Content-Length: %3.</translation>
    </message>
    <message>
        <source>Error: Cannot write file: &lt;%1&gt;; Reason: %2</source>
        <translation>Ошибка: не удалось записать файл: &lt;%1&gt;; причина: %2</translation>
    </message>
    <message>
        <source>size or checksum differs from the index</source>
        <translation>размер или контрольная сумма не совпадают с индексом</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; has %2 bytes, the index lists %3.</source>
        <translation>Ошибка: размер загруженного файла &lt;%1&gt; — %2 байт, а в индексе указано %3.</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; does not match its checksum in the index.</source>
        <translation>Ошибка: загруженный файл &lt;%1&gt; не совпадает с контрольной суммой из индекса.</translation>
    </message>
    <message>
        <source>On this file system the path names the same file as &lt;%1&gt;, which the index lists first.</source>
        <translation>В этой файловой системе путь указывает на тот же файл, что и &lt;%1&gt;, который в индексе стоит раньше.</translation>
    </message>
    <message>
        <source>%p% — %1 of %2 MB</source>
        <translation>%p% — %1 из %2 МБ</translation>
    </message>
    <message>
        <source>, %1 MB/s</source>
        <translation>, %1 МБ/с</translation>
    </message>
    <message>
        <source>, %1 left</source>
        <translation>, осталось %1</translation>
    </message>
    <message>
        <source>not written</source>
        <translation>не записан</translation>
    </message>
    <message>
        <source>Error: The signature of the index lists no file &lt;%1&gt;; it is not placed.</source>
        <translation>Ошибка: в подписи индекса нет файла &lt;%1&gt;; он не установлен.</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Ожидание</translation>
    </message>
    <message>
        <source>Updating %1%</source>
        <translation>Обновление %1%</translation>
    </message>
    <message>
        <source>Up-to-date</source>
        <translation>Актуален</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>not installed</source>
        <translation>не установлен</translation>
    </message>
    <message>
        <source>unknown version</source>
        <translation>версия неизвестна</translation>
    </message>
    <message>
        <source>%1: %2 → %3, %4 files changed, %5 removed</source>
        <translation>%1: %2 → %3, изменено файлов: %4, удалено: %5</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; does not match its checksum in the signature of the index.</source>
        <translation>Ошибка: загруженный файл &lt;%1&gt; не совпадает с контрольной суммой в подписи индекса.</translation>
    </message>
    <message>
        <source>Not updated: &lt;%1&gt;; Reason: %2; Server: %3</source>
        <translation>Не обновлено: &lt;%1&gt;; Причина: %2; Сервер: %3</translation>
    </message>
    <message>
        <source>%1 MB from %2</source>
        <translation>%1 МБ с %2</translation>
    </message>
    <message>
        <source>%1 was not updated: %2 of %3 files failed</source>
        <translation>%1 не обновлён: не удалось %2 из %3 файлов</translation>
    </message>
    <message>
        <source>cannot write to the disk</source>
        <translation>не удаётся записать на диск</translation>
    </message>
    <message>
        <source>the plugin data files</source>
        <translation>файлы данных плагина</translation>
    </message>
    <message>
        <source>Finished the interrupted update of %1.</source>
        <translation>Завершено прерванное обновление %1.</translation>
    </message>
    <message>
        <source>Server %1 failed %2 (%3); fetching it from another server.</source>
        <translation>Сервер %1 не смог отдать %2 (%3); файл загружается с другого сервера.</translation>
    </message>
    <message>
        <source>Server %1 failed %2 files in a row; not used for the rest of this update.</source>
        <translation>Сервер %1 не смог отдать %2 файлов подряд; до конца этого обновления не используется.</translation>
    </message>
    <message>
        <source>no data for %1 seconds while another server sends</source>
        <translation>нет данных %1 с, пока другой сервер передаёт</translation>
    </message>
</context>
</TS>
