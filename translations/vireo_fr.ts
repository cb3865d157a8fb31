<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>About</name>
    <message>
        <source>Vireo-Updater :: About</source>
        <translation>Vireo-Updater :: À propos</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;More info at &lt;a href=&quot;https://www.halvane-studio.com/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;https://www.halvane-studio.com/&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Plus d’informations sur &lt;a href=&quot;https://www.halvane-studio.com/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;https://www.halvane-studio.com/&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;More info at &lt;a href=&quot;https://korvel-team.org/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;https://korvel-team.org/&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Plus d’informations sur &lt;a href=&quot;https://korvel-team.org/&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;https://korvel-team.org/&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Vireo-Updater ver.: </source>
        <translation>Vireo-Updater, version : </translation>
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
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Site officiel du projet Vireo-Package (&lt;/span&gt;&lt;a href=&quot;https://vireo-packages.net/&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;https://vireo-packages.net/&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Réalisé par le studio Halvane (&lt;/span&gt;&lt;a href=&quot;https://www.halvane-studio.com/&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;https://www.halvane-studio.com/&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;&amp;amp;&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;l’équipe VA Korvel (&lt;/span&gt;&lt;a href=&quot;https://korvel-team.org/&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;https://korvel-team.org/&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;***&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Programmation : les développeurs de l’équipe Korvel (&lt;/span&gt;&lt;a href=&quot;mailto:dev@korvel-team.org&quot;&gt;&lt;span style=&quot; font-size:8pt; text-decoration: underline; color:#0000ff;&quot;&gt;dev@korvel-team.org&lt;/span&gt;&lt;/a&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;)&lt;/span&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p align=&quot;center&quot; style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Vireo-Updater</source>
        <translation>Vireo-Updater</translation>
    </message>
    <message>
        <source> Ver.: </source>
        <translation> version : </translation>
    </message>
</context>
<context>
    <name>BaseSteps</name>
    <message>
        <source>Error: No data arrived from &lt;%1&gt; for %2 seconds.</source>
        <translation>Erreur : aucune donnée reçue de &lt;%1&gt; depuis %2 secondes.</translation>
    </message>
    <message>
        <source>Error: The connection to %1 is not secure: %2.</source>
        <translation>Erreur : la connexion à %1 n’est pas sécurisée : %2.</translation>
    </message>
    <message>
        <source>Error: The proxy &lt;%1&gt; could not be used: %2.</source>
        <translation>Erreur : impossible d’utiliser le proxy &lt;%1&gt; : %2.</translation>
    </message>
    <message>
        <source>No data arrived for %1 seconds</source>
        <translation>Aucune donnée reçue depuis %1 secondes</translation>
    </message>
    <message>
        <source>Error : %1.</source>
        <translation>Erreur : %1.</translation>
    </message>
</context>
<context>
    <name>IndexStep</name>
    <message>
        <source>Downloading the index files from the server &quot;%1&quot; ...</source>
        <translation>Téléchargement des fichiers d’index depuis le serveur « %1 »…</translation>
    </message>
    <message>
        <source>To make all the packages up-to-date you have to download %1 MB of %2 MB</source>
        <translation>Pour mettre tous les paquets à jour, il faut télécharger %1 Mo sur %2 Mo</translation>
    </message>
    <message>
        <source>Select the packages you want to update and click &quot;Update&quot;.</source>
        <translation>Sélectionnez les paquets à mettre à jour et cliquez sur « Mettre à jour ».</translation>
    </message>
    <message>
        <source>Congratulations! All the packages are fully up-to-date.</source>
        <translation>Félicitations ! Tous les paquets sont entièrement à jour.</translation>
    </message>
    <message>
        <source>Cannot get indexing successfully done!</source>
        <translation>L’indexation n’a pas pu aboutir !</translation>
    </message>
    <message>
        <source>Please wait...</source>
        <translation>Veuillez patienter…</translation>
    </message>
    <message>
        <source>%3 (%4)</source>
        <translation>%3 (%4)</translation>
    </message>
    <message>
        <source>Up-to-date</source>
        <translation>À jour</translation>
    </message>
    <message>
        <source>Out-of-date</source>
        <translation>Pas à jour</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Non installé</translation>
    </message>
    <message>
        <source>Unknown state</source>
        <translation>État inconnu</translation>
    </message>
    <message>
        <source>Warning: The index names &lt;%1&gt;, which is neither checked nor downloaded: %2</source>
        <translation>Avertissement : l’index mentionne &lt;%1&gt;, qui n’est ni vérifié ni téléchargé : %2</translation>
    </message>
    <message>
        <source>An earlier line of the index names the same file with another size or checksum.</source>
        <translation>Une ligne précédente de l’index mentionne le même fichier avec une autre taille ou une autre somme de contrôle.</translation>
    </message>
    <message>
        <source>Error: Cannot write file: &lt;%1&gt;; Reason: %2</source>
        <translation>Erreur : impossible d’écrire le fichier : &lt;%1&gt; ; raison : %2</translation>
    </message>
    <message>
        <source>Error: The file &lt;%1&gt; is larger than %2 MB, more than an index file may be; its download was stopped.</source>
        <translation>Erreur : le fichier &lt;%1&gt; dépasse %2 Mo, la taille maximale d’un fichier d’index ; son téléchargement a été interrompu.</translation>
    </message>
    <message>
        <source>Error: The index file lists &lt;%1&gt;, which is passed over: the name &quot;%2&quot; %3.</source>
        <translation>Erreur : le fichier d’index mentionne &lt;%1&gt;, qui est ignoré : le nom « %2 » %3.</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Erreur : %1</translation>
    </message>
    <message>
        <source>Error: The index file has zero size!</source>
        <translation>Erreur : le fichier d’index est vide !</translation>
    </message>
    <message>
        <source>Error: The index file has wrong format!</source>
        <translation>Erreur : le format du fichier d’index est incorrect !</translation>
    </message>
    <message>
        <source>Error: The index of %1 is not signed by its key.</source>
        <translation>Erreur : l’index de %1 n’est pas signé par sa clé.</translation>
    </message>
    <message>
        <source>Error: The index of %1 is older than one already seen (rollback).</source>
        <translation>Erreur : l’index de %1 est plus ancien qu’un index déjà vu (retour en arrière).</translation>
    </message>
    <message>
        <source>Error: The index of %1 expired on %2.</source>
        <translation>Erreur : l’index de %1 a expiré le %2.</translation>
    </message>
    <message>
        <source>Error: The index files of %1 do not match their signature.</source>
        <translation>Erreur : les fichiers d’index de %1 ne correspondent pas à leur signature.</translation>
    </message>
    <message>
        <source>Server %1 did not answer (%2); using %3.</source>
        <translation>Le serveur %1 n'a pas répondu (%2) ; utilisation de %3.</translation>
    </message>
    <message>
        <source>Server %1 has another index; not used.</source>
        <translation>Le serveur %1 a un autre index ; non utilisé.</translation>
    </message>
    <message>
        <source>Server %1 did not answer (%2); not used.</source>
        <translation>Le serveur %1 n'a pas répondu (%2) ; non utilisé.</translation>
    </message>
    <message>
        <source>unusable index</source>
        <translation>index inutilisable</translation>
    </message>
    <message>
        <source>bad signature</source>
        <translation>signature invalide</translation>
    </message>
</context>
<context>
    <name>Launcher</name>
    <message>
        <source>Vireo-Updater is already running.</source>
        <translation>Vireo-Updater est déjà en cours d’exécution.</translation>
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
        <translation>Dossier :</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Specify the X-Plane executable file location</source>
        <translation>Indiquez l’emplacement du fichier exécutable de X-Plane</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>log</source>
        <translation>log</translation>
    </message>
    <message>
        <source>Vireo-Package list available on the server:</source>
        <translation>Paquets Vireo disponibles sur le serveur :</translation>
    </message>
    <message>
        <source>Select packages you want to update and click Update button.</source>
        <translation>Sélectionnez les paquets à mettre à jour et cliquez sur le bouton « Mettre à jour ».</translation>
    </message>
    <message>
        <source>#ID</source>
        <translation>N°</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Size (MB)</source>
        <translation>Taille, Mo</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Select all packages to be updated (Ctrl+A)</source>
        <translation>Sélectionner tous les paquets à mettre à jour (Ctrl+A)</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Cancel the current operation</source>
        <translation>Annuler l’opération en cours</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Index local files to determine the files need to be updated (Ctrl+I)</source>
        <translation>Indexer les fichiers locaux pour déterminer ceux à mettre à jour (Ctrl+I)</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Indexer</translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation>Ctrl+I</translation>
    </message>
    <message>
        <source>Update selected packages (Ctrl+U)</source>
        <translation>Mettre à jour les paquets sélectionnés (Ctrl+U)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Ctrl+U</source>
        <translation>Ctrl+U</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Set X-Plane location</source>
        <translation>Définir l’emplacement de X-Plane</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>About this program</source>
        <translation>À propos de ce programme</translation>
    </message>
    <message>
        <source>Ctrl+/</source>
        <translation>Ctrl+/</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>À propos de Qt</translation>
    </message>
    <message>
        <source>Set Custom Path</source>
        <translation>Choisir un autre dossier</translation>
    </message>
    <message>
        <source>Ctrl+Shift+O</source>
        <translation>Ctrl+Shift+O</translation>
    </message>
    <message>
        <source>Verify All Files</source>
        <translation>Vérifier tous les fichiers</translation>
    </message>
    <message>
        <source>Index local files, reading every file again in full (Ctrl+Shift+I)</source>
        <translation>Indexer les fichiers locaux en relisant entièrement chaque fichier (Ctrl+Maj+I)</translation>
    </message>
    <message>
        <source>Ctrl+Shift+I</source>
        <translation>Ctrl+Shift+I</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Vireo-Updater, Ver.:</source>
        <translation>Vireo-Updater, version :</translation>
    </message>
    <message>
        <source>Specify the X-Plane executable file location and click &quot;Index&quot;</source>
        <translation>Choisissez l’exécutable de X-Plane et cliquez sur « Indexer »</translation>
    </message>
    <message>
        <source>to determine files need to be updated.</source>
        <translation>pour déterminer les fichiers à mettre à jour.</translation>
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
        <translation>Erreur : le plugin X-IvAp n’est pas installé dans l’installation de X-Plane sélectionnée !</translation>
    </message>
    <message>
        <source>Warning! This function is designed for advanced users. Please use it only if you understand what you are doing otherwise the program can become unusable!</source>
        <translation>Attention ! Cette fonction est destinée aux utilisateurs avancés. Ne l’utilisez que si vous savez ce que vous faites, sinon le programme risque de ne plus fonctionner !</translation>
    </message>
    <message>
        <source>Vireo-Updater :: Specify target folder</source>
        <translation>Vireo-Updater :: Choix du dossier cible</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>NetTransport</name>
    <message>
        <source>The host name did not match any of the valid hosts for this certificate</source>
        <translation>Le nom d’hôte ne correspond à aucun des hôtes valides pour ce certificat</translation>
    </message>
    <message>
        <source>Connection closed after %1 bytes</source>
        <translation>Connexion fermée après %1 octets</translation>
    </message>
    <message>
        <source>Connection closed after %1 of %2 bytes</source>
        <translation>Connexion fermée après %1 octets sur %2</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>Connexion refusée</translation>
    </message>
    <message>
        <source>The certificate is self-signed, and untrusted</source>
        <translation>Le certificat est auto-signé et n’est pas digne de confiance</translation>
    </message>
    <message>
        <source>The certificate has expired</source>
        <translation>Le certificat a expiré</translation>
    </message>
    <message>
        <source>The certificate is not yet valid</source>
        <translation>Le certificat n’est pas encore valide</translation>
    </message>
    <message>
        <source>The issuer certificate of a locally looked up certificate could not be found</source>
        <translation>Le certificat de l’émetteur d’un certificat trouvé localement est introuvable</translation>
    </message>
    <message>
        <source>The tunnel was refused with status %1</source>
        <translation>Le tunnel a été refusé avec le statut %1</translation>
    </message>
    <message>
        <source>Host %1 not found</source>
        <translation>Hôte %1 introuvable</translation>
    </message>
    <message>
        <source>Connection closed without an answer</source>
        <translation>Connexion fermée sans réponse</translation>
    </message>
    <message>
        <source>Operation timed out</source>
        <translation>Délai d’attente dépassé</translation>
    </message>
    <message>
        <source>Header too long</source>
        <translation>En-tête trop long</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Opération annulée</translation>
    </message>
    <message>
        <source>Insecure redirect</source>
        <translation>Redirection non sécurisée</translation>
    </message>
    <message>
        <source>Too many redirects</source>
        <translation>Trop de redirections</translation>
    </message>
    <message>
        <source>Proxy authentication required</source>
        <translation>Authentification auprès du proxy requise</translation>
    </message>
    <message>
        <source>Body larger than %1 bytes</source>
        <translation>Corps de la réponse supérieur à %1 octets</translation>
    </message>
    <message>
        <source>Differing lengths in Content-Length</source>
        <translation>Longueurs différentes dans Content-Length</translation>
    </message>
</context>
<context>
    <name>PackageAdditionalInfo</name>
    <message>
        <source>Vireo-Updater :: Info</source>
        <translation>Vireo-Updater :: Infos</translation>
    </message>
    <message>
        <source>Info about the selected Vireo Package:</source>
        <translation>Informations sur le paquet Vireo sélectionné :</translation>
    </message>
    <message>
        <source>Info about the selected Vireo Package</source>
        <translation>Informations sur le paquet Vireo sélectionné</translation>
    </message>
    <message>
        <source>Click to close the window</source>
        <translation>Cliquez pour fermer la fenêtre</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>There is no information...</source>
        <translation>Aucune information…</translation>
    </message>
</context>
<context>
    <name>PackageRemoval</name>
    <message>
        <source>Not removed: %1: %2</source>
        <translation>Non supprimé : %1 : %2</translation>
    </message>
    <message>
        <source>The plugin&apos;s data files stay.</source>
        <translation>Les fichiers de données du plugin sont conservés.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Ce n’est pas un fichier ordinaire.</translation>
    </message>
    <message>
        <source>The path passes through a link.</source>
        <translation>Le chemin passe par un lien.</translation>
    </message>
</context>
<context>
    <name>ProxyCredentials</name>
    <message>
        <source>Proxy Authentication</source>
        <translation>Authentification du proxy</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>The proxy %1 asks for a user name and password.</source>
        <translation>Le proxy %1 demande un nom d’utilisateur et un mot de passe.</translation>
    </message>
</context>
<context>
    <name>RemovalStep</name>
    <message>
        <source>Removed the package %1: %2 files, %3 MB.</source>
        <translation>Paquet %1 supprimé : %2 fichiers, %3 Mo.</translation>
    </message>
    <message>
        <source>Remove the package %1? This frees %2 MB.</source>
        <translation>Supprimer le paquet %1 ? Cela libère %2 Mo.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Vireo-Updater :: Settings</source>
        <translation>Vireo-Updater :: Paramètres</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Server 1:</source>
        <translation>Serveur 1 :</translation>
    </message>
    <message>
        <source>Server address #1</source>
        <translation>Adresse du serveur n° 1</translation>
    </message>
    <message>
        <source>The program will use the selected server</source>
        <translation>Le programme utilisera le serveur sélectionné</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Utiliser</translation>
    </message>
    <message>
        <source>Server 2:</source>
        <translation>Serveur 2 :</translation>
    </message>
    <message>
        <source>Server address #2</source>
        <translation>Adresse du serveur n° 2</translation>
    </message>
    <message>
        <source>Server 3:</source>
        <translation>Serveur 3 :</translation>
    </message>
    <message>
        <source>Server address #3</source>
        <translation>Adresse du serveur n° 3</translation>
    </message>
    <message>
        <source>Server 4:</source>
        <translation>Serveur 4 :</translation>
    </message>
    <message>
        <source>Server address #4</source>
        <translation>Adresse du serveur n° 4</translation>
    </message>
    <message>
        <source>Lang</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>The language of the system, if the program has it; English otherwise</source>
        <translation>La langue du système si le programme la propose, sinon l’anglais</translation>
    </message>
    <message>
        <source>default</source>
        <translation>par défaut</translation>
    </message>
    <message>
        <source>The language changes when the program starts again.</source>
        <translation>La langue change au prochain démarrage.</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Téléchargements</translation>
    </message>
    <message>
        <source>Downloads at once</source>
        <translation>Téléchargements simultanés</translation>
    </message>
    <message>
        <source>How many files an update downloads at the same time</source>
        <translation>Nombre de fichiers qu’une mise à jour télécharge en même temps</translation>
    </message>
    <message>
        <source>Limit download rate</source>
        <translation>Limiter le débit de téléchargement</translation>
    </message>
    <message>
        <source>Kilobytes per second for the whole update; 0 = no limit</source>
        <translation>Kilo-octets par seconde pour l’ensemble de la mise à jour ; 0 = aucune limite</translation>
    </message>
    <message>
        <source> KB/s</source>
        <translation> Ko/s</translation>
    </message>
    <message>
        <source>Click to cancel changes</source>
        <translation>Cliquez pour annuler les modifications</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Click to save changes</source>
        <translation>Cliquez pour enregistrer les modifications</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Key:</source>
        <translation>Clé :</translation>
    </message>
    <message>
        <source>The public key server #2 signs its index with (the line of its .pub file); empty for a server that does not sign</source>
        <translation>La clé publique avec laquelle le serveur n° 2 signe son index (la ligne de son fichier .pub) ; vide pour un serveur qui ne signe pas</translation>
    </message>
    <message>
        <source>The public key server #3 signs its index with (the line of its .pub file); empty for a server that does not sign</source>
        <translation>La clé publique avec laquelle le serveur n° 3 signe son index (la ligne de son fichier .pub) ; vide pour un serveur qui ne signe pas</translation>
    </message>
    <message>
        <source>The public key server #4 signs its index with (the line of its .pub file); empty for a server that does not sign</source>
        <translation>La clé publique avec laquelle le serveur n° 4 signe son index (la ligne de son fichier .pub) ; vide pour un serveur qui ne signe pas</translation>
    </message>
    <message>
        <source>When the selected server cannot give the index, the next server gives it; servers with the same index share the downloads</source>
        <translation>Si le serveur choisi ne peut pas fournir l'index, le suivant le fournit ; les serveurs ayant le même index se partagent les téléchargements</translation>
    </message>
    <message>
        <source>Use the other servers when the active one fails</source>
        <translation>Utiliser les autres serveurs si le serveur actif échoue</translation>
    </message>
</context>
<context>
    <name>UpdateStep</name>
    <message>
        <source>Updating: %1...</source>
        <translation>Mise à jour : %1…</translation>
    </message>
    <message>
        <source>Not updated: &lt;%1&gt;; Reason: %2</source>
        <translation>Non mis à jour : &lt;%1&gt; ; raison : %2</translation>
    </message>
    <message>
        <source>The operation has been canceled by user!</source>
        <translation>L’opération a été annulée par l’utilisateur !</translation>
    </message>
    <message>
        <source>Cleanup procedure done. Removed %1 files.</source>
        <translation>Nettoyage terminé. Fichiers supprimés : %1.</translation>
    </message>
    <message>
        <source>Updating process is successfully done!</source>
        <translation>La mise à jour s’est terminée avec succès !</translation>
    </message>
    <message>
        <source>Warning: Updating process is NOT done! %1 files have NOT been updated for some reasons.</source>
        <translation>Avertissement : la mise à jour n’est PAS terminée ! %1 fichiers n’ont PAS été mis à jour pour diverses raisons.</translation>
    </message>
    <message>
        <source>Another update of %1 is running.</source>
        <translation>Une autre mise à jour de %1 est en cours.</translation>
    </message>
    <message>
        <source>Error: Cannot lock the target folder %1: %2</source>
        <translation>Erreur : impossible de verrouiller le dossier cible %1 : %2</translation>
    </message>
    <message>
        <source>Error: Not enough free space in %1: %2 MB needed, %3 MB free.</source>
        <translation>Erreur : espace libre insuffisant dans %1 : %2 Mo nécessaires, %3 Mo libres.</translation>
    </message>
    <message>
        <source>The path lies outside the target folder.</source>
        <translation>Le chemin se trouve en dehors du dossier cible.</translation>
    </message>
    <message>
        <source>The path names a folder, not a file.</source>
        <translation>Le chemin désigne un dossier, pas un fichier.</translation>
    </message>
    <message>
        <source>The file &lt;%1&gt; is in the way, and the delete index does not name it.</source>
        <translation>Le fichier &lt;%1&gt; fait obstacle, et l’index de suppression ne le mentionne pas.</translation>
    </message>
    <message>
        <source>The folder &lt;%1&gt; is in the way and holds what the delete index does not name.</source>
        <translation>Le dossier &lt;%1&gt; fait obstacle et contient des éléments que l’index de suppression ne mentionne pas.</translation>
    </message>
    <message>
        <source>Its downloaded file was replaced by something else.</source>
        <translation>Son fichier téléchargé a été remplacé par autre chose.</translation>
    </message>
    <message>
        <source>The folder &lt;%1&gt; cannot be made.</source>
        <translation>Impossible de créer le dossier &lt;%1&gt;.</translation>
    </message>
    <message>
        <source>cannot write</source>
        <translation>écriture impossible</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; is larger than the %2 bytes the index lists.</source>
        <translation>Erreur : le fichier téléchargé &lt;%1&gt; dépasse les %2 octets indiqués par l’index.</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; is larger than %2 MB.</source>
        <translation>Erreur : le fichier téléchargé &lt;%1&gt; dépasse %2 Mo.</translation>
    </message>
    <message>
        <source>larger than listed</source>
        <translation>plus grand qu’indiqué</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; has %2 bytes, the server announced Content-Length: %3.</source>
        <translation>Erreur : le fichier téléchargé &lt;%1&gt; fait %2 octets, le serveur avait annoncé Content-Length : %3.</translation>
    </message>
    <message>
        <source>Error: Cannot write file: &lt;%1&gt;; Reason: %2</source>
        <translation>Erreur : impossible d’écrire le fichier : &lt;%1&gt; ; raison : %2</translation>
    </message>
    <message>
        <source>size or checksum differs from the index</source>
        <translation>la taille ou la somme de contrôle diffère de l’index</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; has %2 bytes, the index lists %3.</source>
        <translation>Erreur : le fichier téléchargé &lt;%1&gt; fait %2 octets, l’index en indique %3.</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; does not match its checksum in the index.</source>
        <translation>Erreur : le fichier téléchargé &lt;%1&gt; ne correspond pas à sa somme de contrôle dans l’index.</translation>
    </message>
    <message>
        <source>On this file system the path names the same file as &lt;%1&gt;, which the index lists first.</source>
        <translation>Sur ce système de fichiers, le chemin désigne le même fichier que &lt;%1&gt;, que l’index mentionne en premier.</translation>
    </message>
    <message>
        <source>%p% — %1 of %2 MB</source>
        <translation>%p% — %1 sur %2 Mo</translation>
    </message>
    <message>
        <source>, %1 MB/s</source>
        <translation>, %1 Mo/s</translation>
    </message>
    <message>
        <source>, %1 left</source>
        <translation>, il reste %1</translation>
    </message>
    <message>
        <source>not written</source>
        <translation>non écrit</translation>
    </message>
    <message>
        <source>Error: The signature of the index lists no file &lt;%1&gt;; it is not placed.</source>
        <translation>Erreur : la signature de l’index ne mentionne aucun fichier &lt;%1&gt; ; il n’est pas installé.</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Updating %1%</source>
        <translation>Mise à jour %1%</translation>
    </message>
    <message>
        <source>Up-to-date</source>
        <translation>À jour</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Échec</translation>
    </message>
    <message>
        <source>not installed</source>
        <translation>non installé</translation>
    </message>
    <message>
        <source>unknown version</source>
        <translation>version inconnue</translation>
    </message>
    <message>
        <source>%1: %2 → %3, %4 files changed, %5 removed</source>
        <translation>%1 : %2 → %3, %4 fichiers modifiés, %5 supprimés</translation>
    </message>
    <message>
        <source>Error: The downloaded file &lt;%1&gt; does not match its checksum in the signature of the index.</source>
        <translation>Erreur : le fichier téléchargé &lt;%1&gt; ne correspond pas à sa somme de contrôle dans la signature de l’index.</translation>
    </message>
    <message>
        <source>Not updated: &lt;%1&gt;; Reason: %2; Server: %3</source>
        <translation>Non mis à jour : &lt;%1&gt; ; Raison : %2 ; Serveur : %3</translation>
    </message>
    <message>
        <source>%1 MB from %2</source>
        <translation>%1 Mo depuis %2</translation>
    </message>
    <message>
        <source>%1 was not updated: %2 of %3 files failed</source>
        <translation>%1 n'a pas été mis à jour : %2 fichiers sur %3 ont échoué</translation>
    </message>
    <message>
        <source>cannot write to the disk</source>
        <translation>impossible d'écrire sur le disque</translation>
    </message>
    <message>
        <source>the plugin data files</source>
        <translation>les fichiers de données du plugin</translation>
    </message>
    <message>
        <source>Finished the interrupted update of %1.</source>
        <translation>La mise à jour interrompue de %1 a été terminée.</translation>
    </message>
    <message>
        <source>Server %1 failed %2 (%3); fetching it from another server.</source>
        <translation>Le serveur %1 a échoué pour %2 (%3) ; téléchargement depuis un autre serveur.</translation>
    </message>
    <message>
        <source>Server %1 failed %2 files in a row; not used for the rest of this update.</source>
        <translation>Le serveur %1 a échoué pour %2 fichiers de suite ; non utilisé pour le reste de cette mise à jour.</translation>
    </message>
    <message>
        <source>no data for %1 seconds while another server sends</source>
        <translation>aucune donnée depuis %1 secondes alors qu'un autre serveur envoie</translation>
    </message>
</context>
</TS>
