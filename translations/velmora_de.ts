<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Dialogs</name>
    <message>
        <source>DVD images (*.iso *.ISO *.Iso)</source>
        <translation>DVD-Abbilder (*.iso *.ISO *.Iso)</translation>
    </message>
    <message>
        <source>The web page could not be opened: %1.
Its address, to copy into a browser:
%2</source>
        <translation>Die Webseite konnte nicht geöffnet werden: %1.
Ihre Adresse zum Kopieren in einen Browser:
%2</translation>
    </message>
    <message>
        <source>The folder could not be opened: %1.
Its path, to copy:
%2</source>
        <translation>Der Ordner konnte nicht geöffnet werden: %1.
Sein Pfad zum Kopieren:
%2</translation>
    </message>
    <message>
        <source>The file could not be opened: %1.
Its path, to copy:
%2</source>
        <translation>Die Datei konnte nicht geöffnet werden: %1.
Ihr Pfad zum Kopieren:
%2</translation>
    </message>
    <message>
        <source>no web browser was found</source>
        <translation>es wurde kein Webbrowser gefunden</translation>
    </message>
    <message>
        <source>no file manager was found</source>
        <translation>es wurde kein Dateimanager gefunden</translation>
    </message>
    <message>
        <source>no program to show it was found</source>
        <translation>es wurde kein Programm gefunden, das sie anzeigen kann</translation>
    </message>
    <message>
        <source>xdg-open stopped before it was done</source>
        <translation>xdg-open wurde vorzeitig beendet</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>nicht vorhanden</translation>
    </message>
    <message>
        <source>xdg-open failed (exit code %1)</source>
        <translation>xdg-open ist fehlgeschlagen (Exit-Code %1)</translation>
    </message>
</context>
<context>
    <name>DiscImage</name>
    <message>
        <source>The image %1 cannot be read: %2.</source>
        <translation>Das Abbild %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>%1 is not a DVD image: it is only %2 bytes long.</source>
        <translation>%1 ist kein DVD-Abbild: Die Datei ist nur %2 Bytes groß.</translation>
    </message>
    <message>
        <source>%1 is not a DVD image: it holds no ISO 9660 or UDF file system.</source>
        <translation>%1 ist kein DVD-Abbild: Es enthält kein ISO-9660- oder UDF-Dateisystem.</translation>
    </message>
    <message>
        <source>The image %1 is cut short: it holds %2 of its %3 bytes.</source>
        <translation>Das Abbild %1 ist unvollständig: Es enthält nur %2 von %3 Bytes.</translation>
    </message>
    <message>
        <source>The image %1 holds no DVD-Video files.</source>
        <translation>Das Abbild %1 enthält keine DVD-Video-Dateien.</translation>
    </message>
    <message>
        <source>The image %1 is damaged: its DVD-Video files could not be read.</source>
        <translation>Das Abbild %1 ist beschädigt: Seine DVD-Video-Dateien konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>No temporary folder could be made for the image&apos;s files: %1</source>
        <translation>Für die Dateien des Abbilds konnte kein temporärer Ordner angelegt werden: %1</translation>
    </message>
</context>
<context>
    <name>DiscReader</name>
    <message>
        <source>The disc&apos;s files are damaged: %1 could not be read.</source>
        <translation>Die Dateien der DVD sind beschädigt: %1 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The disc&apos;s files cannot be read: %1 is not a regular file (a FIFO, a device or a socket).</source>
        <translation>Die Dateien der DVD können nicht gelesen werden: %1 ist keine normale Datei (sondern ein FIFO, ein Gerät oder ein Socket).</translation>
    </message>
    <message>
        <source>The disc&apos;s files cannot be read: %1: %2.</source>
        <translation>Die Dateien der DVD können nicht gelesen werden: %1: %2.</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>This folder holds no DVD-Video files.</source>
        <translation>Dieser Ordner enthält keine DVD-Video-Dateien.</translation>
    </message>
</context>
<context>
    <name>Encryption</name>
    <message>
        <source>the disc is encrypted (CSS) and libdvdcss, which reads such discs, is not installed; on Debian enable the contrib section and run: sudo apt install libdvd-pkg &amp;&amp; sudo dpkg-reconfigure libdvd-pkg</source>
        <translation>die DVD ist verschlüsselt (CSS), und libdvdcss, womit solche DVDs gelesen werden, ist nicht installiert; unter Debian den Bereich „contrib“ aktivieren und ausführen: sudo apt install libdvd-pkg &amp;&amp; sudo dpkg-reconfigure libdvd-pkg</translation>
    </message>
</context>
<context>
    <name>LoadDvdTitles</name>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
</context>
<context>
    <name>OutputFileName</name>
    <message>
        <source>The &quot;{&quot; at position %1 has no &quot;}&quot; to close it.</source>
        <translation>Zur „{“ an Position %1 fehlt die schließende „}“.</translation>
    </message>
    <message>
        <source>The &quot;}&quot; at position %1 has no &quot;{&quot; before it.</source>
        <translation>Vor der „}“ an Position %1 steht keine öffnende „{“.</translation>
    </message>
</context>
<context>
    <name>Pictures</name>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
</context>
<context>
    <name>ProgramInfo</name>
    <message>
        <source>All rights reserved. Free to use for your own discs.</source>
        <translation>Alle Rechte vorbehalten. Frei nutzbar für Ihre eigenen DVDs.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Show Log</source>
        <translation>Protokoll anzeigen</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Visit our website</source>
        <translation>Besuchen Sie unsere Website</translation>
    </message>
    <message>
        <source>More video converting software</source>
        <translation>Weitere Software zur Videokonvertierung</translation>
    </message>
    <message>
        <source>(More)</source>
        <translation>(Mehr)</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TBatchDriver</name>
    <message>
        <source>Preparing to convert. Please wait...</source>
        <translation>Die Konvertierung wird vorbereitet. Bitte warten …</translation>
    </message>
    <message>
        <source>Converting: %1</source>
        <translation>Konvertiere: %1</translation>
    </message>
    <message>
        <source>Please have Titles and Chapters you want to convert checked.</source>
        <translation>Bitte haken Sie die Titel und Kapitel an, die Sie konvertieren möchten.</translation>
    </message>
    <message>
        <source>No Title or Chapter checked</source>
        <translation>Kein Titel oder Kapitel ausgewählt</translation>
    </message>
    <message>
        <source>The output path does not exist. Please specify another one.</source>
        <translation>Der Ausgabeordner existiert nicht. Bitte geben Sie einen anderen an.</translation>
    </message>
    <message>
        <source>Output path does not exist</source>
        <translation>Ausgabeordner existiert nicht</translation>
    </message>
    <message>
        <source>%1 and %2 would both be written to &quot;%3&quot;.
Please give the name template in the Settings dialog the tokens that tell them apart ({title}, {chapter}).</source>
        <translation>%1 und %2 würden beide nach „%3“ geschrieben.
Bitte ergänzen Sie die Namensvorlage in den Einstellungen um Platzhalter, die sie unterscheiden ({title}, {chapter}).</translation>
    </message>
    <message>
        <source>Output File Names</source>
        <translation>Namen der Ausgabedateien</translation>
    </message>
    <message>
        <source>Please select a valid output profile.</source>
        <translation>Bitte wählen Sie ein gültiges Ausgabeprofil.</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>
Please select a valid output profile.</source>
        <translation>
Bitte wählen Sie ein gültiges Ausgabeprofil.</translation>
    </message>
    <message>
        <source>the program was closed during the conversion</source>
        <translation>das Programm wurde während der Konvertierung beendet</translation>
    </message>
    <message>
        <source>The output file %1 already exists.
Click &quot;Yes&quot; to overwrite it. Click &quot;No&quot; to skip this file</source>
        <translation>Die Ausgabedatei %1 existiert bereits.
Klicken Sie auf „Ja“, um sie zu überschreiben, oder auf „Nein“, um diese Datei zu überspringen.</translation>
    </message>
    <message>
        <source>Output File Exists</source>
        <translation>Ausgabedatei existiert</translation>
    </message>
    <message>
        <source>the output file exists and was kept</source>
        <translation>die Ausgabedatei existiert und wurde behalten</translation>
    </message>
    <message>
        <source>the output file name is longer than the 255 bytes a file name may have</source>
        <translation>der Name der Ausgabedatei ist länger als die 255 Bytes, die ein Dateiname haben darf</translation>
    </message>
    <message>
        <source>Error. Please re-install %1</source>
        <translation>Fehler. Bitte installieren Sie %1 neu.</translation>
    </message>
    <message>
        <source>the item is empty: it starts where it ends (%1)</source>
        <translation>der Eintrag ist leer: Er beginnt, wo er endet (%1)</translation>
    </message>
    <message>
        <source>the output folder %1 cannot be written to</source>
        <translation>in den Ausgabeordner %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>the work folder %1 cannot be written to</source>
        <translation>in den Arbeitsordner %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>the work folder %1 has %2 MB free, and the item needs about %3 MB</source>
        <translation>im Arbeitsordner %1 sind %2 MB frei, der Eintrag braucht aber etwa %3 MB</translation>
    </message>
    <message>
        <source>the first stage wrote no intermediate file</source>
        <translation>die erste Stufe hat keine Zwischendatei geschrieben</translation>
    </message>
    <message>
        <source>the chapter marks could not be written to %1</source>
        <translation>die Kapitelmarken konnten nicht nach %1 geschrieben werden</translation>
    </message>
    <message>
        <source>the item has no valid span (start &quot;%1&quot;, end &quot;%2&quot;)</source>
        <translation>der Eintrag hat keinen gültigen Bereich (Anfang „%1“, Ende „%2“)</translation>
    </message>
    <message>
        <source>the disc reader of the direct road is not known</source>
        <translation>das DVD-Leseprogramm für den direkten Weg ist nicht bekannt</translation>
    </message>
    <message>
        <source>Direct road, one encode from the disc: %1.</source>
        <translation>Direkter Weg, eine Kodierung direkt von der DVD: %1.</translation>
    </message>
    <message>
        <source>Analysing the picture of %1 ...</source>
        <translation>Das Bild von %1 wird analysiert …</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>the converted file could not be given its name: %1</source>
        <translation>die konvertierte Datei konnte nicht umbenannt werden: %1</translation>
    </message>
    <message>
        <source>no free name was found beside %1</source>
        <translation>neben %1 wurde kein freier Name gefunden</translation>
    </message>
    <message>
        <source>no folder for the work files could be made in the work folder %1 (%2)</source>
        <translation>im Arbeitsordner %1 konnte kein Ordner für die Arbeitsdateien angelegt werden (%2)</translation>
    </message>
    <message>
        <source>Conversion is completed. Turning off the computer...</source>
        <translation>Die Konvertierung ist abgeschlossen. Der Computer wird ausgeschaltet …</translation>
    </message>
    <message>
        <source>Nothing was converted: the output file of every item exists and was kept.</source>
        <translation>Es wurde nichts konvertiert: Die Ausgabedateien aller Einträge existieren bereits und wurden behalten.</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>The conversion is completed: %1 converted, %2 skipped (their output files exist and were kept).</source>
        <translation>Die Konvertierung ist abgeschlossen: %1 konvertiert, %2 übersprungen (ihre Ausgabedateien existieren bereits und wurden behalten).</translation>
    </message>
    <message>
        <source>The conversion is completed successfully.</source>
        <translation>Die Konvertierung wurde erfolgreich abgeschlossen.</translation>
    </message>
    <message>
        <source>The conversion is completed, but these items failed:</source>
        <translation>Die Konvertierung ist abgeschlossen, aber diese Einträge sind fehlgeschlagen:</translation>
    </message>
    <message>
        <source>the conversion was stopped</source>
        <translation>die Konvertierung wurde angehalten</translation>
    </message>
    <message>
        <source>The conversion is canceled.</source>
        <translation>Die Konvertierung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TCropDialog</name>
    <message>
        <source>Custom crop</source>
        <translation>Eigener Bildausschnitt</translation>
    </message>
    <message>
        <source>Black borders to take off the picture, in even numbers of lines and columns:</source>
        <translation>Schwarze Ränder, die vom Bild abgeschnitten werden, in geraden Zahlen von Zeilen und Spalten:</translation>
    </message>
    <message>
        <source>&amp;Top lines:</source>
        <translation>&amp;Oben (Zeilen):</translation>
    </message>
    <message>
        <source>&amp;Bottom lines:</source>
        <translation>&amp;Unten (Zeilen):</translation>
    </message>
    <message>
        <source>&amp;Left columns:</source>
        <translation>&amp;Links (Spalten):</translation>
    </message>
    <message>
        <source>&amp;Right columns:</source>
        <translation>&amp;Rechts (Spalten):</translation>
    </message>
    <message>
        <source>The picture left: %1 x %2 of %3 x %4.</source>
        <translation>Verbleibendes Bild: %1 x %2 von %3 x %4.</translation>
    </message>
    <message>
        <source>This crop leaves no picture of the %1 x %2 frame.</source>
        <translation>Dieser Zuschnitt lässt vom Bild mit %1 x %2 nichts übrig.</translation>
    </message>
</context>
<context>
    <name>TDiscStream</name>
    <message>
        <source>The disc&apos;s files are damaged: the title could not be read to its end.</source>
        <translation>Die Dateien der DVD sind beschädigt: Der Titel konnte nicht bis zum Ende gelesen werden.</translation>
    </message>
</context>
<context>
    <name>TEditDVDVolumeForm</name>
    <message>
        <source>Edit the DVD Volume</source>
        <translation>DVD-Datenträgernamen bearbeiten</translation>
    </message>
    <message>
        <source>DVD Volume (prefix of the output files):</source>
        <translation>DVD-Datenträgername (Präfix der Ausgabedateien):</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>TEditTimeForm</name>
    <message>
        <source>Invalid Start Time.</source>
        <translation>Ungültige Startzeit.</translation>
    </message>
    <message>
        <source>Invalid End Time</source>
        <translation>Ungültige Endzeit</translation>
    </message>
    <message>
        <source>Edit the Start &amp; End Time</source>
        <translation>Start- und Endzeit bearbeiten</translation>
    </message>
    <message>
        <source>Use the Slide Bar or Edit Boxes to change the Start and End Time.</source>
        <translation>Ändern Sie Start- und Endzeit mit dem Schieberegler oder den Eingabefeldern.</translation>
    </message>
    <message>
        <source>Start one second earlier</source>
        <translation>Eine Sekunde früher beginnen</translation>
    </message>
    <message>
        <source>End one second later</source>
        <translation>Eine Sekunde später enden</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Startzeit</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Endzeit</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>Ende:</translation>
    </message>
    <message>
        <source>Length:</source>
        <translation>Länge:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>No Title/Chapter selected</source>
        <translation>Kein Titel/Kapitel ausgewählt</translation>
    </message>
    <message>
        <source>Please select a Title/Chapter firstly.</source>
        <translation>Bitte wählen Sie zuerst einen Titel oder ein Kapitel aus.</translation>
    </message>
    <message>
        <source>Time can not be edited</source>
        <translation>Zeit kann nicht bearbeitet werden</translation>
    </message>
    <message>
        <source>The Start Time is equal to the End Time.</source>
        <translation>Die Startzeit ist gleich der Endzeit.</translation>
    </message>
</context>
<context>
    <name>THintPanel</name>
    <message>
        <source>Turn off the computer after the conversion is completed.</source>
        <translation>Computer nach Abschluss der Konvertierung ausschalten.</translation>
    </message>
</context>
<context>
    <name>TJobLogDialog</name>
    <message>
        <source>&amp;Failed job:</source>
        <translation>&amp;Fehlgeschlagener Auftrag:</translation>
    </message>
    <message>
        <source>Log file:</source>
        <translation>Protokolldatei:</translation>
    </message>
    <message>
        <source>F&amp;ind:</source>
        <translation>&amp;Suchen:</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Vorheriger</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Nächster</translation>
    </message>
    <message>
        <source>&amp;Open in Editor</source>
        <translation>Im &amp;Editor öffnen</translation>
    </message>
    <message>
        <source>Opens the whole log in the desktop&apos;s program for text files</source>
        <translation>Öffnet das ganze Protokoll im Textprogramm des Desktops</translation>
    </message>
    <message>
        <source>&amp;Copy Path</source>
        <translation>&amp;Pfad kopieren</translation>
    </message>
    <message>
        <source>Copies the log file&apos;s path, to attach the file to a report</source>
        <translation>Kopiert den Pfad der Protokolldatei, um die Datei einem Fehlerbericht anzuhängen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Log of %1</source>
        <translation>Protokoll von %1</translation>
    </message>
    <message>
        <source>The log is %1 MB: its first %2 MB are left out here. &quot;Open in Editor&quot; shows it whole.</source>
        <translation>Das Protokoll ist %1 MB groß: seine ersten %2 MB sind hier ausgelassen. „Im Editor öffnen“ zeigt es ganz.</translation>
    </message>
    <message>
        <source>This log is no longer there: only the logs of the last %1 jobs are kept.</source>
        <translation>Dieses Protokoll gibt es nicht mehr: nur die Protokolle der letzten %1 Aufträge werden aufbewahrt.</translation>
    </message>
    <message>
        <source>This log cannot be shown: it is not a regular file (a FIFO, a device or a folder).</source>
        <translation>Dieses Protokoll kann nicht angezeigt werden: es ist keine gewöhnliche Datei (ein FIFO, ein Gerät oder ein Ordner).</translation>
    </message>
    <message>
        <source>This log cannot be read: %1.</source>
        <translation>Dieses Protokoll kann nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>[... the first %1 MB of the log are left out ...]</source>
        <translation>[... die ersten %1 MB des Protokolls sind ausgelassen ...]</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>No editor opened the log: %1. Its path is above, to copy.</source>
        <translation>Kein Editor hat das Protokoll geöffnet: %1. Sein Pfad steht oben zum Kopieren.</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Open DVD</source>
        <translation>DVD öffnen</translation>
    </message>
    <message>
        <source>Open Dir</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Abbild öffnen</translation>
    </message>
    <message>
        <source>Segment</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Visit our website</source>
        <translation>Besuchen Sie unsere Website</translation>
    </message>
    <message>
        <source>Open Dir (Ctrl+O)</source>
        <translation>Ordner öffnen (Strg+O)</translation>
    </message>
    <message>
        <source>Open DVD (Ctrl+D)</source>
        <translation>DVD öffnen (Strg+D)</translation>
    </message>
    <message>
        <source>Open a DVD image, an .iso file (Ctrl+I)</source>
        <translation>Ein DVD-Abbild öffnen, eine .iso-Datei (Strg+I)</translation>
    </message>
    <message>
        <source>Start (F5 or Ctrl+Return)</source>
        <translation>Start (F5 oder Strg+Eingabe)</translation>
    </message>
    <message>
        <source>Stop (Esc)</source>
        <translation>Stopp (Esc)</translation>
    </message>
    <message>
        <source>Help (F1)</source>
        <translation>Hilfe (F1)</translation>
    </message>
    <message>
        <source>A DVD conversion may be running</source>
        <translation>Möglicherweise läuft eine DVD-Konvertierung</translation>
    </message>
    <message>
        <source>1 item converted</source>
        <translation>1 Eintrag konvertiert</translation>
    </message>
    <message>
        <source>%1 items converted</source>
        <translation>%1 Einträge konvertiert</translation>
    </message>
    <message>
        <source>, none failed</source>
        <translation>, keiner fehlgeschlagen</translation>
    </message>
    <message>
        <source>, %1 failed</source>
        <translation>, %1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>, %1 skipped</source>
        <translation>, %1 übersprungen</translation>
    </message>
    <message>
        <source>Conversion completed</source>
        <translation>Konvertierung abgeschlossen</translation>
    </message>
    <message>
        <source>Conversion completed with failures</source>
        <translation>Konvertierung mit Fehlern abgeschlossen</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Opening the DVD.   Please wait....</source>
        <translation>Die DVD wird geöffnet. Bitte warten …</translation>
    </message>
    <message>
        <source>The DVD could not be opened: %1</source>
        <translation>Die DVD konnte nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Please specify a DVD-ROM</source>
        <translation>Bitte wählen Sie ein DVD-Laufwerk oder einen DVD-Ordner</translation>
    </message>
    <message>
        <source>Please specify a DVD image</source>
        <translation>Bitte wählen Sie ein DVD-Abbild</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a DVD image: a DVD image is an .iso file.</source>
        <translation>„%1“ ist kein DVD-Abbild: Ein DVD-Abbild ist eine .iso-Datei.</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Queue</source>
        <translation>Warteschlange</translation>
    </message>
    <message>
        <source>No Title or Chapter checked</source>
        <translation>Kein Titel oder Kapitel ausgewählt</translation>
    </message>
    <message>
        <source>Please check the titles and chapters to add to the queue.</source>
        <translation>Bitte wählen Sie die Titel und Kapitel aus, die in die Warteschlange sollen.</translation>
    </message>
    <message>
        <source>Output path does not exist</source>
        <translation>Ausgabeordner existiert nicht</translation>
    </message>
    <message>
        <source>The output path does not exist. Please specify another one.</source>
        <translation>Der Ausgabeordner existiert nicht. Bitte geben Sie einen anderen an.</translation>
    </message>
    <message>
        <source>The program ended while it converted %1. Its unfinished files are removed; the job waits in the queue and runs again from its beginning when you press Start.</source>
        <translation>Das Programm wurde beendet, während es %1 konvertierte. Die unfertigen Dateien wurden entfernt; der Auftrag wartet in der Warteschlange und beginnt von vorn, sobald Sie auf Start klicken.</translation>
    </message>
    <message>
        <source>Ask Me</source>
        <translation>Nachfragen</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>The job %1 in the queue writes %2 too; the existing files choice (%3) decides what the later one does.</source>
        <translation>Der Auftrag %1 in der Warteschlange schreibt %2 ebenfalls; die Wahl für vorhandene Dateien (%3) entscheidet, was der spätere tut.</translation>
    </message>
    <message>
        <source>%1 more jobs write a file that another job writes too.</source>
        <translation>%1 weitere Aufträge schreiben eine Datei, die auch ein anderer Auftrag schreibt.</translation>
    </message>
    <message>
        <source>Add them to the queue anyway?</source>
        <translation>Trotzdem zur Warteschlange hinzufügen?</translation>
    </message>
</context>
<context>
    <name>TMpvDvdNavigator</name>
    <message>
        <source>The DVD navigator is not available: no disc has been rendered.</source>
        <translation>Der DVD-Navigator ist nicht verfügbar: Es wurde noch keine DVD wiedergegeben.</translation>
    </message>
</context>
<context>
    <name>TOpenDVDForm</name>
    <message>
        <source>No DVD Detected.</source>
        <translation>Keine DVD erkannt.</translation>
    </message>
    <message>
        <source>Open a DVD</source>
        <translation>DVD öffnen</translation>
    </message>
    <message>
        <source>DVD Disc:</source>
        <translation>DVD:</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>A&amp;ktualisieren</translation>
    </message>
    <message>
        <source>No drive holds a disc. Please insert a DVD disc and press Refresh.</source>
        <translation>In keinem Laufwerk liegt eine DVD. Bitte legen Sie eine DVD ein und klicken Sie auf „Aktualisieren“.</translation>
    </message>
    <message>
        <source>%1 is not found. Please insert a DVD disc.</source>
        <translation>%1 wurde nicht gefunden. Bitte legen Sie eine DVD ein.</translation>
    </message>
</context>
<context>
    <name>TPreviewPlayer</name>
    <message>
        <source>This product is not designed for playing DVD movies, so it
may not play some copyright (region) protected DVD properly.
Note: Ripping copyright protected DVD is illegal in some countries.</source>
        <translation>Dieses Programm ist nicht zum Abspielen von DVD-Filmen gedacht und
spielt daher manche kopiergeschützte (regionsgeschützte) DVD nicht richtig ab.
Hinweis: Das Rippen kopiergeschützter DVDs ist in manchen Ländern verboten.</translation>
    </message>
    <message>
        <source>VIDEO_TS.IFO not found</source>
        <translation>VIDEO_TS.IFO nicht gefunden</translation>
    </message>
    <message>
        <source>%1 can not be found. Please insert and open the DVD.</source>
        <translation>%1 wurde nicht gefunden. Bitte legen Sie die DVD ein und öffnen Sie sie.</translation>
    </message>
    <message>
        <source>Loading.   Please wait....</source>
        <translation>Wird geladen. Bitte warten …</translation>
    </message>
</context>
<context>
    <name>TProfileGrids</name>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des gültigen Bereichs (%1)</translation>
    </message>
</context>
<context>
    <name>TProfilePanel</name>
    <message>
        <source>Profile:</source>
        <translation>Profil:</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>Output Path:</source>
        <translation>Ausgabeordner:</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>&amp;Wählen …</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Select the output directory.</source>
        <translation>Wählen Sie den Ausgabeordner.</translation>
    </message>
</context>
<context>
    <name>TProgressPanel</name>
    <message>
        <source>Current Progress:</source>
        <translation>Aktueller Fortschritt:</translation>
    </message>
    <message>
        <source>Total Progress:</source>
        <translation>Gesamtfortschritt:</translation>
    </message>
    <message>
        <source>Frames:</source>
        <translation>Bilder:</translation>
    </message>
    <message>
        <source>Elapsed Time:</source>
        <translation>Vergangene Zeit:</translation>
    </message>
    <message>
        <source>Remaining Time:</source>
        <translation>Verbleibende Zeit:</translation>
    </message>
</context>
<context>
    <name>TQueuePanel</name>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Wird konvertiert</translation>
    </message>
    <message>
        <source>Converted</source>
        <translation>Konvertiert</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Refused</source>
        <translation>Abgelehnt</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Übersprungen</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Add to Queue</source>
        <translation>Zur Warteschlange</translation>
    </message>
    <message>
        <source>Adds the checked titles and chapters to the queue, with the choices made now</source>
        <translation>Fügt die ausgewählten Titel und Kapitel mit den jetzt getroffenen Einstellungen der Warteschlange hinzu</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>Auftrag</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Grund</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Clear Finished</source>
        <translation>Fertige entfernen</translation>
    </message>
    <message>
        <source>Removes the converted and skipped jobs; failed ones stay until removed or retried</source>
        <translation>Entfernt die konvertierten und übersprungenen Aufträge; fehlgeschlagene bleiben, bis sie entfernt oder wiederholt werden</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>Protokoll anzeigen</translation>
    </message>
    <message>
        <source>Queue: empty</source>
        <translation>Warteschlange: leer</translation>
    </message>
    <message>
        <source>Queue: %1 waiting, %2 failed, %3 in all</source>
        <translation>Warteschlange: %1 wartend, %2 fehlgeschlagen, %3 insgesamt</translation>
    </message>
</context>
<context>
    <name>TQueueRunner</name>
    <message>
        <source>No job waits in the queue.</source>
        <translation>Kein Auftrag wartet in der Warteschlange.</translation>
    </message>
    <message>
        <source>Queue</source>
        <translation>Warteschlange</translation>
    </message>
    <message>
        <source>The queue is stopped: %1 converted; the job that ran is cancelled, the others wait.</source>
        <translation>Die Warteschlange ist angehalten: %1 konvertiert; der laufende Auftrag ist abgebrochen, die anderen warten.</translation>
    </message>
    <message>
        <source>The queue is done: %1 converted, %2 skipped.</source>
        <translation>Die Warteschlange ist fertig: %1 konvertiert, %2 übersprungen.</translation>
    </message>
    <message>
        <source>The queue is done: %1 converted, %2 skipped, %3 failed:</source>
        <translation>Die Warteschlange ist fertig: %1 konvertiert, %2 übersprungen, %3 fehlgeschlagen:</translation>
    </message>
</context>
<context>
    <name>TSettingForm</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>     General     </source>
        <translation>     Allgemein     </translation>
    </message>
    <message>
        <source>     Profiles     </source>
        <translation>     Profile     </translation>
    </message>
    <message>
        <source>&amp;Load Default</source>
        <translation>Stan&amp;dard laden</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Force Mode</source>
        <translation>Erzwungen</translation>
    </message>
    <message>
        <source>Progressive Mode</source>
        <translation>Progressiv</translation>
    </message>
    <message>
        <source>Default Output Path:</source>
        <translation>Standard-Ausgabeordner:</translation>
    </message>
    <message>
        <source>Work (temp) Directory:</source>
        <translation>Arbeitsordner (temporär):</translation>
    </message>
    <message>
        <source>Synchronization Mode:</source>
        <translation>Synchronisierung:</translation>
    </message>
    <message>
        <source>Open the output directory when the task is completed. </source>
        <translation>Ausgabeordner öffnen, wenn die Aufgabe abgeschlossen ist.</translation>
    </message>
    <message>
        <source>Exit the program when the task is completed.</source>
        <translation>Programm beenden, wenn die Aufgabe abgeschlossen ist.</translation>
    </message>
    <message>
        <source>Turn off the computer when the task is completed.</source>
        <translation>Computer ausschalten, wenn die Aufgabe abgeschlossen ist.</translation>
    </message>
    <message>
        <source>Run this command when the task is completed:</source>
        <translation>Diesen Befehl ausführen, wenn die Aufgabe abgeschlossen ist:</translation>
    </message>
    <message>
        <source>e.g. cp *.mp4 /media/backup/</source>
        <translation>z. B. cp *.mp4 /media/backup/</translation>
    </message>
    <message>
        <source>A shell command (run by /bin/sh in the output folder) once every item is done.
The program does not wait for it; a command that fails is reported.
$VELMORA_OUTPUT_DIR  the output folder
$VELMORA_CONVERTED  how many items were converted
$VELMORA_FAILED  how many items failed</source>
        <translation>Ein Shell-Befehl (von /bin/sh im Ausgabeordner ausgeführt), sobald alle Einträge fertig sind.
Das Programm wartet nicht auf ihn; ein fehlgeschlagener Befehl wird gemeldet.
$VELMORA_OUTPUT_DIR  der Ausgabeordner
$VELMORA_CONVERTED  wie viele Einträge konvertiert wurden
$VELMORA_FAILED  wie viele Einträge fehlgeschlagen sind</translation>
    </message>
    <message>
        <source>Output File Overwrite</source>
        <translation>Vorhandene Ausgabedatei</translation>
    </message>
    <message>
        <source>Ask Me</source>
        <translation>Nachfragen</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Rename to &lt;Filename&gt;-&lt;date&gt;-&lt;time&gt;</source>
        <translation>Umbenennen in &lt;Dateiname&gt;-&lt;Datum&gt;-&lt;Uhrzeit&gt;</translation>
    </message>
    <message>
        <source>Two stages (MEncoder + FFmpeg)</source>
        <translation>Zwei Stufen (MEncoder + FFmpeg)</translation>
    </message>
    <message>
        <source>Direct (FFmpeg only, one encode)</source>
        <translation>Direkt (nur FFmpeg, eine Kodierung)</translation>
    </message>
    <message>
        <source>Two stages: MEncoder reads the disc into a work file, FFmpeg converts it to the profile.
Direct: FFmpeg encodes once, straight from the disc&apos;s own pictures: better pictures, no work file,
and the chosen camera angle.</source>
        <translation>Zwei Stufen: MEncoder liest die DVD in eine Arbeitsdatei, FFmpeg konvertiert sie nach dem Profil.
Direkt: FFmpeg kodiert einmal, direkt aus den Bildern der DVD: bessere Bilder, keine Arbeitsdatei
und der gewählte Blickwinkel.</translation>
    </message>
    <message>
        <source>The names of the output files, without the extension. Tokens:
{volume}  the DVD volume
{title}  the title number, 01
{chapter}  the chapter number, 02 (empty for a title)
{angle}  the chosen camera angle (empty when the title has one)
{audio}  the chosen audio track&apos;s language, en
{date}  today, 2024-05-31
{episode}  the episode of a series disc, 03, counted from the first episode number
A piece between &quot;-&quot; or &quot;_&quot; whose tokens are all empty is left out.</source>
        <translation>Die Namen der Ausgabedateien, ohne Dateiendung. Platzhalter:
{volume}  der Datenträgername der DVD
{title}  die Titelnummer, 01
{chapter}  die Kapitelnummer, 02 (leer bei einem Titel)
{angle}  der gewählte Blickwinkel (leer, wenn der Titel nur einen hat)
{audio}  die Sprache der gewählten Tonspur, en
{date}  das heutige Datum, 2024-05-31
{episode}  die Folge einer Serien-DVD, 03, gezählt ab der ersten Folgennummer
Ein Abschnitt zwischen „-“ oder „_“, dessen Platzhalter alle leer sind, entfällt.</translation>
    </message>
    <message>
        <source>First episode number:</source>
        <translation>Nummer der ersten Folge:</translation>
    </message>
    <message>
        <source>What {episode} numbers the first episode of a series disc. For the second disc of a season, the number after the first disc&apos;s last episode.</source>
        <translation>Die Nummer, die {episode} der ersten Folge einer Serien-DVD gibt. Bei der zweiten DVD einer Staffel die Nummer nach der letzten Folge der ersten DVD.</translation>
    </message>
    <message>
        <source>Conversion:</source>
        <translation>Konvertierung:</translation>
    </message>
    <message>
        <source>File Names:</source>
        <translation>Dateinamen:</translation>
    </message>
    <message>
        <source>&amp;Save as...</source>
        <translation>&amp;Speichern unter …</translation>
    </message>
    <message>
        <source>e.g. %1</source>
        <translation>z. B. %1</translation>
    </message>
    <message>
        <source>Profiles (*.apf)</source>
        <translation>Profile (*.apf)</translation>
    </message>
    <message>
        <source>File Names</source>
        <translation>Dateinamen</translation>
    </message>
    <message>
        <source>
Please correct the file name template.</source>
        <translation>
Bitte korrigieren Sie die Vorlage für die Dateinamen.</translation>
    </message>
    <message>
        <source>Run a Command</source>
        <translation>Befehl ausführen</translation>
    </message>
    <message>
        <source>There is no command to run when the task is completed.
Please type one, or clear the check box above the command box.</source>
        <translation>Es ist kein Befehl angegeben, der nach Abschluss der Aufgabe ausgeführt werden soll.
Bitte geben Sie einen ein oder entfernen Sie den Haken über dem Befehlsfeld.</translation>
    </message>
    <message>
        <source>Load Default</source>
        <translation>Standard laden</translation>
    </message>
    <message>
        <source>Are you sure to load the default preferences?</source>
        <translation>Möchten Sie wirklich die Standardeinstellungen laden?</translation>
    </message>
    <message>
        <source>Select the output directory.</source>
        <translation>Wählen Sie den Ausgabeordner.</translation>
    </message>
</context>
<context>
    <name>TTaskModel</name>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Output File</source>
        <translation>Ausgabedatei</translation>
    </message>
    <message>
        <source>(suspect)</source>
        <translation>(verdächtig)</translation>
    </message>
    <message>
        <source>(episode %1)</source>
        <translation>(Folge %1)</translation>
    </message>
    <message>
        <source>This title cannot be read: %1</source>
        <translation>Dieser Titel kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>A copy of Title%1: it plays exactly the same part of the disc.</source>
        <translation>Eine Kopie von Title%1: Sie spielt genau denselben Teil der DVD ab.</translation>
    </message>
    <message>
        <source>Probably not the film but a decoy: %1.</source>
        <translation>Vermutlich nicht der Film, sondern ein Täuschungstitel: %1.</translation>
    </message>
    <message>
        <source>A &quot;play all&quot; title: it plays %1 one after the other.</source>
        <translation>Ein „Alle abspielen“-Titel: Er spielt %1 nacheinander ab.</translation>
    </message>
    <message>
        <source>: episode %1 of the series on this disc</source>
        <translation>: Folge %1 der Serie auf dieser DVD</translation>
    </message>
    <message>
        <source> (the main feature)</source>
        <translation> (der Hauptfilm)</translation>
    </message>
</context>
<context>
    <name>TTaskPanel</name>
    <message>
        <source>Duplicates, suspect and &quot;play all&quot; titles are hidden (&quot;%1&quot; in the list&apos;s popup menu). Click to show them.</source>
        <translation>Doppelte, verdächtige und „Alle abspielen“-Titel sind ausgeblendet (Kontextmenü der Liste: „%1“). Klicken Sie hier, um sie anzuzeigen.</translation>
    </message>
    <message>
        <source>Audio Track:</source>
        <translation>Tonspur:</translation>
    </message>
    <message>
        <source>Sub Title:</source>
        <translation>Untertitel:</translation>
    </message>
    <message>
        <source>Angle:</source>
        <translation>Winkel:</translation>
    </message>
    <message>
        <source>The camera angle of a title filmed from several angles. The direct road (Settings, Conversion)
converts the angle chosen here; the two-stage road reads the first angle.</source>
        <translation>Der Kamerablickwinkel eines Titels, der aus mehreren Blickwinkeln gefilmt wurde. Der direkte Weg (Einstellungen, Konvertierung)
konvertiert den hier gewählten Blickwinkel; der Weg in zwei Stufen liest den ersten Blickwinkel.</translation>
    </message>
    <message>
        <source>Open DVD</source>
        <translation>DVD öffnen</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Abbild öffnen</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>All Titles and Chapters</source>
        <translation>Alle Titel und Kapitel</translation>
    </message>
    <message>
        <source>All Titles</source>
        <translation>Alle Titel</translation>
    </message>
    <message>
        <source>All Chapters</source>
        <translation>Alle Kapitel</translation>
    </message>
    <message>
        <source>Uncheck All</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>Edit Start &amp;&amp; End Time</source>
        <translation>Start- und Endzeit bearbeiten</translation>
    </message>
    <message>
        <source>Change DVD Volume</source>
        <translation>DVD-Datenträgernamen ändern</translation>
    </message>
    <message>
        <source>Split into items of N chapters</source>
        <translation>In Einträge zu N Kapiteln teilen</translation>
    </message>
    <message>
        <source>1 chapter each</source>
        <translation>Je 1 Kapitel</translation>
    </message>
    <message>
        <source>%1 chapters each</source>
        <translation>Je %1 Kapitel</translation>
    </message>
    <message>
        <source>No split</source>
        <translation>Nicht teilen</translation>
    </message>
    <message>
        <source>Hide duplicates, suspect and &quot;play all&quot; titles</source>
        <translation>Doppelte, verdächtige und „Alle abspielen“-Titel ausblenden</translation>
    </message>
    <message>
        <source>1 title hidden</source>
        <translation>1 Titel ausgeblendet</translation>
    </message>
    <message>
        <source>%1 titles hidden</source>
        <translation>%1 Titel ausgeblendet</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Auto (as the analysis finds)</source>
        <translation>Automatisch (wie die Analyse ergibt)</translation>
    </message>
    <message>
        <source>Deinterlace</source>
        <translation>Deinterlacing</translation>
    </message>
    <message>
        <source>Remove pulldown</source>
        <translation>Pulldown entfernen</translation>
    </message>
    <message>
        <source>Leave as is</source>
        <translation>Unverändert lassen</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Bildausschnitt</translation>
    </message>
    <message>
        <source>Auto (the black bars the analysis finds)</source>
        <translation>Automatisch (die schwarzen Balken, die die Analyse findet)</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Eigener …</translation>
    </message>
    <message>
        <source>the analysis could not tell</source>
        <translation>die Analyse konnte es nicht bestimmen</translation>
    </message>
    <message>
        <source>Picture: %1</source>
        <translation>Bild: %1</translation>
    </message>
    <message>
        <source>Picture: being analysed...</source>
        <translation>Bild: wird analysiert …</translation>
    </message>
    <message>
        <source>Picture: not analysed (%1)</source>
        <translation>Bild: nicht analysiert (%1)</translation>
    </message>
    <message>
        <source>deinterlace</source>
        <translation>Deinterlacing</translation>
    </message>
    <message>
        <source>remove the pulldown</source>
        <translation>Pulldown entfernen</translation>
    </message>
    <message>
        <source>leave the picture as it is</source>
        <translation>Bild unverändert lassen</translation>
    </message>
    <message>
        <source>no crop</source>
        <translation>nichts abschneiden</translation>
    </message>
    <message>
        <source>crop %1 lines top, %2 bottom, %3 columns left, %4 right</source>
        <translation>%1 Zeilen oben, %2 unten, %3 Spalten links, %4 rechts abschneiden</translation>
    </message>
    <message>
        <source>Chosen: %1</source>
        <translation>Gewählt: %1</translation>
    </message>
</context>
<context>
    <name>TTaskTree</name>
    <message>
        <source>All tracks</source>
        <translation>Alle Spuren</translation>
    </message>
</context>
</TS>
