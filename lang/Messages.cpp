/*
 * Keeps every user-facing text of the program in three linked forms, so that a language can be
 * laid over them and taken off again. A k_ character array holds the German words. A QString
 * global with the same name minus k_ is built from that array with fromUtf8. A MessageTable row
 * joins a key string, the global's address and the array. Code elsewhere reads the globals, and
 * writing through a row's pointer changes the text for every later reader. ResetMessagesToDefaults
 * copies every array back and clears the plural settings. A new text therefore needs all three
 * pieces.
 */
#include "Messages.h"

#include "Plural.h"
#include "tarn_REG.h"

namespace msg {

// German defaults; a text with placeholders uses %1 to %4.
namespace {

// Arrays in this unnamed namespace are seen by this file only, through the globals and the table
// below. The translator name and address defaults are requests written to a translator rather than
// a name. They stay as written until something writes another text into the global.
const char k_MESSAGE_TRANSLATOR_NAME[] = "Dear translator - please insert your name here";
const char k_MESSAGE_TRANSLATOR_EMAIL[] = "Dear translator - please Insert your email-adress here";
// Sentences without placeholders are shown as written. A text with %n loses its value if a
// translation drops the placeholder, because QString::arg then finds nothing to replace.
const char k_MESSAGE_BETAVERSION[] = "Dies ist eine Vorabversion (Beta). Bitte melden Sie gefundene Fehler.";
// fromUtf8 reads the bytes of each literal as UTF-8. The umlauts and ß here, and the „“, →, – and
// … further down, come out right only while the narrow literals stay UTF-8 encoded. In another
// code page they turn into wrong characters.
const char k_MESSAGE_NEEDAPPRESTART[] = "Die Änderung wird erst nach einem Neustart der Software wirksam.";
const char k_MESSAGE_YES[] = "Ja";
const char k_MESSAGE_NO[] = "Nein";
// Paired wordings such as this one and the next are separate texts, so a language can give each
// the form it needs.
const char k_MESSAGE_ACTIVE[] = "Aktiviert";
const char k_MESSAGE_DEACTIVE[] = "Deaktiviert";
const char k_MESSAGE_OK[] = "Ok";
const char k_MESSAGE_HELP[] = "Hilfe";
const char k_MESSAGE_FOLDER[] = "Ordner";
const char k_MESSAGE_NOMEDIA[] = "Kein Datenträger eingelegt.";
const char k_MESSAGE_VERSION[] = "Version";
const char k_MESSAGE_ABOUTTHISSOFTWARE[] = "Über diese Software";
const char k_MESSAGE_ABORTED[] = "Der Vorgang wurde abgebrochen.";
const char k_MESSAGE_NOTENOUGH_FREEDISKSPACE[] = "Es ist nicht genügend freier Speicherplatz vorhanden.";
const char k_MESSAGE_MODULE_XPONLY[] = "Dieses Modul steht nur unter Windows XP zur Verfügung.";
const char k_MESSAGE_MODULE_NOTYOUROS[] = "Dieses Modul steht für Ihr Betriebssystem nicht zur Verfügung.";
// Adjacent literals join into one array when compiled. The trailing space of the first piece is
// the only gap before the next word, so dropping it runs the words together.
const char k_MESSAGE_MODULE_NOTYOUROS_UPDATE[] =
    "Dieses Modul steht für Ihr Betriebssystem nicht zur Verfügung. Bitte prüfen Sie, ob eine neuere Version "
    "erhältlich ist.";
// The digit belongs to both the variable name and the key string in the table. The key is written
// out separately, so renaming the variable alone leaves the key as it was.
const char k_MESSAGE_HEADER_TAB1[] = "Übersicht";
const char k_MESSAGE_HEADER_TAB2[] = "Automatisch einstellen";
const char k_MESSAGE_HEADER_TAB3[] = "Systemparameter anpassen";
const char k_MESSAGE_HEADER_TAB4[] = "Microsoft Internet Explorer anpassen";
const char k_MESSAGE_HEADER_TAB5[] = "Mozilla Firefox anpassen";
const char k_MESSAGE_HEADER_TAB6[] = "Zusätzliche Werkzeuge";
const char k_MESSAGE_ALL_ADAPTERS[] = "Alle Adapter";
const char k_MESSAGE_AUTO_TYP_ANALOG[] = "Analoges Modem";
const char k_MESSAGE_AUTO_TYP_ISDN[] = "ISDN";
const char k_MESSAGE_AUTO_TYP_WLAN[] = "WLAN";
// The speeds are part of each text, not placeholders, so a translation has to carry the numbers
// over itself.
const char k_MESSAGE_AUTO_TYP_DSL768[] = "DSL (max 768 kbit/sek)";
const char k_MESSAGE_AUTO_TYP_DSL1000[] = "DSL (max 1000 kbit/sek)";
const char k_MESSAGE_AUTO_TYP_DSL2000[] = "DSL (max 2000 kbit/sek)";
const char k_MESSAGE_AUTO_TYP_DSL4000[] = "DSL (max 4000 kbit/sek)";
const char k_MESSAGE_AUTO_TYP_DSL6000[] = "DSL (max 6000 kbit/sek)";
const char k_MESSAGE_AUTO_TYP_DSL12000[] = "DSL (max 12000 kbit/sek)";
const char k_MESSAGE_AUTO_TYP_DSL16000[] = "DSL (16000 kbit/sek oder mehr)";
const char k_MESSAGE_AUTO_TYP_LAN[] = "Andere (über LAN angebunden)";
const char k_MESSAGE_ASK_SURETOAPPLY[] =
    "Sind Sie sicher, dass diese Einstellungen übernommen werden sollen?";
const char k_MESSAGE_NEED_REBOOT[] =
    "Die geänderten Systemeinstellungen werden erst nach einem Windows-Neustart wirksam.";
// \r\n puts the second sentence on its own line. The two control characters stay in the QString
// and go along wherever the text is shown.
const char k_MESSAGE_ASK_SUREAUTO[] =
    "Sind Sie sicher, dass die Internetverbindung mit den gewählten Einstellungen optimiert werden "
    "soll?\r\nEs ist wichtig, dass die Art der Internetanbindung und der Adapter korrekt gewählt wurden!";
// The two pieces join into one sentence; the space after "aktuellen" keeps the words apart.
const char k_MESSAGE_AUTO_NOTHINGDONE[] = "Es wurden keine Änderungen vorgenommen da die aktuellen "
                                          "Einstellungen bereits diesen Angaben ensprechen.";
// %1 takes the number of changed settings: arg(3) gives "3 Einstellungen wurden verändert.". The
// wording for a single change is AUTO_DONE_ONE further down, and the code that shows the text
// picks between the two.
const char k_MESSAGE_AUTO_DONE[] = "%1 Einstellungen wurden verändert.";
const char k_MESSAGE_UEBERSICHT_QOS_TEXT[] =
    "Diese Funktion wird dazu verwendet, um Bandbreite für wichtige Pakete reservieren zu können. Dieses "
    "Feature kann jedoch die Verbindung unter Umständen verlangsamen.";
// C$ and D$ are plain text. QString::arg only treats a % followed by digits as a placeholder, so
// neither $ nor anything else here needs escaping.
const char k_MESSAGE_UEBERSICHT_ADMIN_TEXT[] =
    "Windows gibt alle Laufwerke automatisch als versteckte administrative Freigaben (C$, D$ ...) im "
    "Netzwerk frei. Wer diese Freigaben nicht benötigt, sollte sie abschalten, um Angriffe über das Netzwerk "
    "zu erschweren.";
const char k_MESSAGE_UEBERSICHT_ALEXA_TEXT[] =
    "Das Alexa-Plug-In des Internet Explorers übermittelt die Adressen der besuchten Internetseiten an einen "
    "fremden Server. Zum Schutz Ihrer Privatsphäre sollte es deaktiviert sein.";
// \" puts a literal quote character into the text, here around the caption that the sentence tells
// the user to click.
const char k_MESSAGE_AUTOMTU_CLICKME[] = "Klicken Sie auf \"MTU messen\", um die Messung zu starten.";
const char k_MESSAGE_ASK_SURETORESET[] =
    "Sind Sie sicher, dass diese Einstellungen auf die Standard-Werte gesetzt und übernommen werden sollen?";
const char k_MESSAGE_NEED_BROWSERRESTART[] = "Die Einstellungen wurde gesetzt. Sie müssen evtl. den Browser "
                                             "neu starten damit die geänderten Einstellungen wirksam werden.";
// %1 takes a file path, shown between the escaped quotes.
const char k_MESSAGE_FIREFOX_FILE_UNREADABLE[] =
    "Die Datei \"%1\" kann nicht fehlerfrei gelesen werden und wird deshalb nicht verändert. Die "
    "Einstellungen wurden nicht übernommen.";
// Same shape as FILE_UNREADABLE: %1 is the file in escaped quotes, and a closing sentence says the
// settings were not taken over.
const char k_MESSAGE_FIREFOX_FILE_LINKED[] =
    "Die Datei \"%1\" wird über eine symbolische Verknüpfung erreicht und wird deshalb nicht verändert. Die "
    "Einstellungen wurden nicht übernommen.";
const char k_MESSAGE_FIREFOX_PROFILE_REFUSED[] = "Das Firefox-Profil \"%1\" wurde ausgelassen: es wird über eine symbolische Verknüpfung erreicht.";
// Short captions with no placeholders. The same German word appears in several of them, each as
// its own text, so each place can be translated differently.
const char k_MESSAGE_HV_EXBAR1[] = "Allgemein";
const char k_MESSAGE_HV_EXBAR2[] = "Einführung";
const char k_MESSAGE_HV_EXBAR3[] = "Hostsfile prüfen";
const char k_MESSAGE_HV_EXBAR4[] = "Hostsfile anzeigen";
const char k_MESSAGE_HV_EXBAR5[] = "Hostsfile überschreiben";
const char k_MESSAGE_HV_ADVTABSET1[] = "Einführung";
const char k_MESSAGE_HV_ADVTABSET2[] = "Hosts-Datei";
const char k_MESSAGE_HV_ADVTABSET3[] = "Analyse";
const char k_MESSAGE_HV_PANEL1[] = "Filter:";
const char k_MESSAGE_HV_PANEL2[] = "Umleitungen:";
const char k_MESSAGE_HV_PANEL3[] = "Kommentare/Leerzeilen:";
const char k_MESSAGEHTML_HV_DESC_COMMENT[] = "Dieser Eintrag ist ein harmloser Kommentar und bewirkt nichts.";
const char k_MESSAGEHTML_HV_DESC_DEFAULTFILTER[] =
    "Dieser Eintrag gehört zu einem Standardfilter der von Windows benötigt wird.";
// Texts whose names start with MESSAGEHTML carry rich-text tags such as <br> and <b>; in a
// plain-text widget the tags appear as letters. %1 takes the filtered address.
const char k_MESSAGEHTML_HV_DESC_FITLER[] =
    "Dieser Eintrag filtert die Internetadresse (bzw. Server) \"%1\".<br>Dieser Server kann daher von Ihrem "
    "System <b>nicht</b> erreicht werden.";
// Two placeholders: %1 is the redirected address and %2 the IP it points to. They are filled in
// that order, as in arg("a").arg("b").
const char k_MESSAGEHTML_HV_DESC_REDIRECT[] =
    "Dieser Eintrag leitet die Adresse \"%1\" auf die IP \"%2\". Es wird daher evtl. eine gefälschte Seite "
    "aufgerufen!<br><b>Dieser Eintrag ist verdächtig!</b>";
const char k_MESSAGE_HV_REALLY_OVERWRITE[] =
    "Sind Sie ganz sicher dass Sie die aktuelle Hosts-Datei durch die Windows-Orginaldatei ersetzen "
    "möchten?\r\nAlle Änderungen, Filter und Umleitungen in der Hosts-Datei gehen dadurch verloren!";
// Two lines joined by \r\n: the replacement first, then the request to restart.
const char k_MESSAGE_HV_OVERWRITEN[] = "Die Hosts-Datei wurde durch eine Kopie der Windows-Orginaldatei "
                                       "ersetzt.\r\nSie sollten jetzt Windows neu starten.";
// The <br> tags break lines at fixed places inside sentences instead of leaving the breaks to word
// wrap, so a translation needs its own breaks.
const char k_MESSAGEHTML_HV_ANALYSE_OK[] =
    "Ihr aktuelles Windows Hostsfile enthält nur Kommentare oder die Standardeinträge, welche<br>jede "
    "Hostsdatei enthalten muss. Dieses Hostsfile ist harmlos und ungefährlich.";
// Like ANALYSE_OK, a paragraph broken at fixed points with <br>. The three ANALYSE texts describe
// a harmless file, one with filters, and one with redirects.
const char k_MESSAGEHTML_HV_ANALYSE_WARN[] =
    "Ihr aktuelles Windows Hostsfile enthält Filtereinträge welche entweder manuell oder durch<br>einen "
    "Werbeblocker oder Filtersoftware wie Kindersicherungen installiert wurden.<br>Dadurch werden bestimmte "
    "Internetadressen für Ihr System nicht erreichbar sein.<br>Einträge welche Internetadressen auf "
    "gefälschte Seiten umleiten können, existieren<br>jedoch nicht auf Ihrem System.";
const char k_MESSAGEHTML_HV_ANALYSE_REDIRECTS[] =
    "Ihr aktuelles Windows Hostsfile enthält Umleitungen welche bestimmte Internetadressen<br>auf eine "
    "andere IP umleiten. Dadurch könnten z.B. gefälschte Internetseiten angezeigt<br>werden um Sie zu "
    "täuschen! Sie sollten diese Einträge kontrollieren oder die Hostsdatei<br>durch eine Kopie der "
    "unverfälschten Orginaldatei ersetzen (siehe Optionen unten).";
// Both counts in one text: %1 is the redirected addresses and %2 the blocked ones. The separate
// singular and plural pieces ANALYSE_DETAILS_1 and _2 further down keep the same placeholder
// numbers.
const char k_MESSAGEHTML_HV_ANALYSE_DETAILS[] =
    "<b>Details:</b><br>%1 Adressen werden umgeleitet auf eine andere IP (Hinweis auf mögliche "
    "Täuschung)<br>%2 Adressen werden blockiert. Dies kann z.B. durch Werbeblocker eingetragen worden sein.";
// \r\n separates the question from the warning that it cannot be undone. The THIS_COMPUTER wording
// further down replaces that warning with a reference to backups.
const char k_MESSAGE_HV_REALLY_DELETE[] =
    "Sind Sie ganz sicher dass Sie den ausgewählten Eintrag aus der Hostsdatei entfernen möchten?\r\nDies "
    "kann nicht rückgängig gemacht werden!";
const char k_MESSAGE_HV_CANT_DELETE[] =
    "Dieser Standard-Eintrag ist für Windows wichtig und kann daher nicht gelöscht werden!";
const char k_MESSAGE_HV_HOSTSFILE_INUSE[] =
    "Die benötigte Datei \"hosts\" ist derzeit durch einer anderen Anwendung exklusiv gesperrt!";
const char k_MESSAGE_HV_OVERWRITE_FAILED[] =
    "Die Hosts-Datei konnte nicht durch eine Kopie der Windows-Orginaldatei ersetzt werden.\r\nDie bisherige "
    "Hosts-Datei ist unverändert geblieben und wurde nicht in den Papierkorb verschoben.";
// These defaults repeat captions of the hosts-file texts above word for word; the separate globals
// let the two places be worded apart.
const char k_MESSAGE_IC_EXBAR1[] = "Allgemein";
const char k_MESSAGE_IC_EXBAR2[] = "Einführung";
// EXBAR999 stands between EXBAR2 and EXBAR3 here and in the table; the table follows the written
// order, not the number.
const char k_MESSAGE_IC_EXBAR999[] = "Hilfe";
const char k_MESSAGE_IC_EXBAR3[] = "Internet Cleaner";
const char k_MESSAGE_IC_EXBAR4[] = "Einstellungen";
const char k_MESSAGE_IC_EXBAR5[] = "Suchen und löschen";
const char k_MESSAGE_IC_EXBAR6[] = "Ergebnis";
const char k_MESSAGE_IC_EXBAR7[] = "Details";
const char k_MESSAGE_IC_EXBAR8[] = "Browser-Cache";
const char k_MESSAGE_IC_EXBAR9[] = "Cookies";
const char k_MESSAGE_IC_EXBAR10[] = "Verlauf";
const char k_MESSAGE_IC_ADVTABSET1[] = "Einführung";
const char k_MESSAGE_IC_ADVTABSET2[] = "Browser";
const char k_MESSAGE_IC_ADVTABSET3[] = "Objekte";
const char k_MESSAGE_IC_ADVTABSET4[] = "Cookie-Ausnahmen";
const char k_MESSAGE_IC_ADVTABSET5[] = "Suche";
const char k_MESSAGE_IC_ADVTABSET6[] = "Ergebnis";
const char k_MESSAGE_IC_ADVTABSET7[] = "Lösche";
const char k_MESSAGE_IC_ADVTABSET8[] = "Browser-Cache";
const char k_MESSAGE_IC_ADVTABSET9[] = "Cookies";
const char k_MESSAGE_IC_ADVTABSET10[] = "Verlauf";
// The three status texts share their defaults with EXBAR8 to EXBAR10 and ADVTABSET8 to
// ADVTABSET10. Changing one default leaves the others as they are.
const char k_MESSAGE_IC_STATUS_CACHE[] = "Browser-Cache";
const char k_MESSAGE_IC_STATUS_COOKIES[] = "Cookies";
const char k_MESSAGE_IC_STATUS_HISTORY[] = "Verlauf";
const char k_MESSAGE_IC_ABORTED[] = "Sie haben den Vorgang abgebrochen.";
// Four placeholders: %1 is the items found, %2 their size in MB, %3 the marked items and %4 their
// size. Example: arg(120).arg(35).arg(80).arg(20) gives "…120 Elemente gefunden, die zusammen 35
// MB belegen.<br>Davon sind 80 Elemente…". The split forms FOUNDXXX_1 and _3 further down hold the
// two sentences one at a time.
const char k_MESSAGE_IC_FOUNDXXX[] =
    "Es wurden insgesamt %1 Elemente gefunden, die zusammen %2 MB belegen.<br>Davon sind %3 Elemente zum "
    "Löschen markiert, diese belegen insgesamt %4 MB.";
// NOSEARCH has no placeholder. SEARCHED and DELETED take the count as %1, and their singulars
// follow near the end of the defaults.
const char k_MESSAGE_IC_PANEL_NOSEARCH[] = "Es wurde noch keine Suche durchgeführt...";
const char k_MESSAGE_IC_PANEL_SEARCHED[] = "Suche beendet. Es wurden %1 Objekte gefunden.";
const char k_MESSAGE_IC_PANEL_DELETED[] = "Es wurden %1 Objekte gelöscht.";
const char k_MESSAGE_IC_NOTHINGFOUND[] = "Es wurden keine Internet-Spuren gefunden.";
// The escaped quotes name the section the user is sent to, and \r\n starts the second sentence on
// a new line.
const char k_MESSAGE_IC_NOTHINTODELETE[] =
    "Es sind keinerlei Objekte markiert die gelöscht werden könnten.\r\nSie müssen mindestens 1 Objekte "
    "unter \"Details\" zum Löschen markieren.";
// Counterpart of DELETEDNOTALL for the case where every marked trace went; it has no placeholder.
const char k_MESSAGE_IC_DELETEDALL[] = "Es wurden alle markierten Internet-Spuren erfolgreich gelöscht.";
// Three counts: %1 deleted and %2 marked in the first sentence, %3 not deleted in the second.
// Example: arg(7).arg(10).arg(3) reads "Es wurden 7 der 10 markierten Internet-Spuren gelöscht."
// and then "Jedoch konnten 3 Internet-Spuren nicht gelöscht werden!".
const char k_MESSAGE_IC_DELETEDNOTALL[] =
    "Es wurden %1 der %2 markierten Internet-Spuren gelöscht.\r\nJedoch konnten %3 Internet-Spuren nicht "
    "gelöscht werden!\r\nBitte schliessen Sie alle evtl. geöffneten Anwendungen und versuchen Sie es "
    "erneut.\r\nSie können unter \"Details\" die nicht gelöschten Objekte einsehen.";
const char k_MESSAGE_IC_SURESAFECOOKIE[] = "IE-Cookies von dieser Seite als sicher einstufen?\r\nDies zeigt "
                                           "nur Wirkung für Cookies im \"Internet Explorer\".";
// %1 takes a byte count. The reply text below takes a latency in ms as %1 and a byte count as %2.
const char k_MESSAGE_MESSUNG_PINGING[] = "Ping senden mit %1 Bytes...";
const char k_MESSAGE_MESSUNG_PINGREPLY[] = "Latenz: %1 ms ; Antwort: %2 Bytes";
// PINGFAILED, PINGTIMEOUT and PINGERRORCODE begin with the two ASCII characters "->", unlike the
// single → used in later texts.
const char k_MESSAGE_MESSUNG_PINGFAILED[] = "Fehlschlag -> Paket fragmentiert";
const char k_MESSAGE_MESSUNG_PINGTIMEOUT[] = "Fehlschlag -> TimeOut ; wiederhole";
// %1 takes an error code, put into the text as given.
const char k_MESSAGE_MESSUNG_PINGERRORCODE[] = "Fehlschlag -> Fehlercode: %1";
const char k_MESSAGE_MESSUNG_PINGRESOLVING[] = "IP ermitteln";
const char k_MESSAGE_MESSUNG_PINGRESOLVEFAILED[] =
    "FEHLER: IP-Ermittlung fehlgeschlagen! Server reagiert nicht oder ist nicht verfügbar.";
// The 40 bytes are written into the words themselves, not a placeholder.
const char k_MESSAGE_MESSUNG_PING40FAILED[] =
    "FEHLER: Ping mit 40 Bytes (Minimum) fehlgeschlagen. TTL-Wert ist vielleicht zu niedrig oder "
    "Online-Verbindung nicht vorhanden.";
// ALLDONE and ABORTED end a measurement; neither takes a placeholder.
const char k_MESSAGE_MESSUNG_PINGALLDONE[] = "Test abgeschlossen.";
const char k_MESSAGE_MESSUNG_PINGABORTED[] = "Test abgebrochen.";
// DONE1 and DONE2 each take one number as %1: the largest unfragmented packet size, and the MTU
// value.
const char k_MESSAGE_MESSUNG_PINGDONE1[] = "Grösste nicht fragmentierte Paketgrösse = %1";
const char k_MESSAGE_MESSUNG_PINGDONE2[] = "Optimaler MTU-Wert = %1";
// Differs from ASK_SURETORESET above only in "alle"; the two are separate texts.
const char k_MESSAGE_ASK_SURETORESETAUTO[] =
    "Sind Sie sicher, dass alle Einstellungen auf die Standard-Werte gesetzt und übernommen werden sollen?";

} // namespace

// From here on the arrays stand at namespace scope. A const array there still has internal linkage
// in C++ unless an extern declaration of it is in sight. Whether other files can use these by name
// therefore depends on Messages.h.
const char k_MESSAGE_NOT_ON_THIS_COMPUTER[] = "Diese Einstellung gibt es auf diesem Computer nicht.";
// A fixed sentence with no placeholder; the program name and the two command names are part of the
// words a translation carries over.
const char k_MESSAGE_NEED_ROOT[] = "Um diesen Computer zu verändern, muss Linkpace mit Administratorrechten gestartet werden (mit pkexec oder sudo). Es wurde nichts geändert.";
// AUTH_CANCELLED and NOT_AUTHORIZED both end by stating that nothing was changed; they differ only
// in the cause they name.
const char k_MESSAGE_SYSTEM_AUTH_CANCELLED[] = "Die Anmeldung als Administrator wurde abgebrochen. Am System wurde nichts geändert.";
const char k_MESSAGE_SYSTEM_NOT_AUTHORIZED[] = "Die Änderung am System wurde nicht erlaubt. Am System wurde nichts geändert.";
// %1 takes the detail of the failure. The text ends right after it, so any full stop has to come
// with %1.
const char k_MESSAGE_SYSTEM_HELPER_FAILED[] = "Das Hilfsprogramm für Änderungen am System konnte nicht ausgeführt werden: %1";
const char k_MESSAGE_SYSTEM_CHANGE_FAILED[] = "Nicht alle Änderungen am System wurden vorgenommen: %1";
// Two placeholders: %1 names what could not be changed and %2 the reason. The reason texts that
// follow end in a full stop, and the template continues with a capital after %2. For example,
// arg("X").arg(MESSAGE_SYSTEM_REASON_DENIED) reads "X konnte nicht geändert werden: Das System
// verweigert den Zugriff. Die anderen Änderungen…".
const char k_MESSAGE_SYSTEM_CHANGE_UNDONE[] = "%1 konnte nicht geändert werden: %2 Die anderen Änderungen wurden zurückgenommen, am System hat sich nichts geändert.";
const char k_MESSAGE_SYSTEM_REASON_READONLY[] = "Der Ordner ist schreibgeschützt eingehängt.";
const char k_MESSAGE_SYSTEM_REASON_NO_INTERFACE[] = "Die Netzwerkschnittstelle gibt es nicht mehr.";
const char k_MESSAGE_SYSTEM_REASON_VALUE[] = "Das System nimmt diesen Wert nicht an.";
const char k_MESSAGE_SYSTEM_REASON_DENIED[] = "Das System verweigert den Zugriff.";
// %1 names what sets the value at the next start and %2 the value; the colon leaves %2 at the end
// of the sentence.
const char k_MESSAGE_SYSTEM_NEXT_START[] = "Beim nächsten Start setzt %1 diesen Wert: %2";
const char k_MESSAGE_SYSTEM_REASON_NETWORKMANAGER[] = "NetworkManager hat das Verbindungsprofil nicht geändert.";
// MTU_NOT_KEPT and MTU_NETWORKD both say the value holds only until the next connection; they
// differ in the reason they give.
const char k_MESSAGE_SYSTEM_MTU_NOT_KEPT[] = "Dieser Wert gilt nur bis zum nächsten Verbindungsaufbau: kein Verbindungsprofil behält ihn.";
const char k_MESSAGE_SYSTEM_MTU_NETWORKD[] = "Dieser Wert gilt nur bis zum nächsten Verbindungsaufbau: systemd-networkd verwaltet die Schnittstelle und setzt dann seinen eigenen Wert.";
// Three placeholders: the name, then the lower and upper bound. Example:
// arg("Wert").arg(1).arg(10) gives "Wert muss zwischen 1 und 10 liegen.".
const char k_MESSAGE_SYSTEM_OUT_OF_RANGE[] = "%1 muss zwischen %2 und %3 liegen.";
const char k_MESSAGE_APPLIED_LIVE[] = "Die geänderten Einstellungen sind sofort wirksam und bleiben auch nach einem Neustart erhalten. Ein geänderter MTU-Wert gilt, bis die Verbindung das nächste Mal aufgebaut wird.";
// The arrow is a non-ASCII character, as in the BACKUPS_CHANGED column title and several
// command-line texts, so it depends on the UTF-8 reading of the literal.
const char k_MESSAGE_CHANGES_LIST[] = "Folgendes wird geändert (alt → neu):";
const char k_MESSAGE_NO_CHANGES[] = "Es wird nichts geändert.";
const char k_MESSAGE_TARGET_THIS_COMPUTER[] = "Dieser Computer";
// %1 takes the machine folder. TARGET_THIS_COMPUTER above is the other target wording, and
// TARGET_LABEL is a caption with a trailing colon.
const char k_MESSAGE_TARGET_MACHINE[] = "Maschinenordner %1";
const char k_MESSAGE_TARGET_LABEL[] = "Optimiert wird:";
// Short names of three settings. Each has a longer _TEXT explanation with the same stem three
// lines down.
const char k_MESSAGE_UEBERSICHT_WINDOWSCALING[] = "Große TCP-Fenster (Window Scaling)";
const char k_MESSAGE_UEBERSICHT_SACK[] = "Selektive Bestätigungen (SACK)";
const char k_MESSAGE_UEBERSICHT_MTUPROBING[] = "MTU-Suche bei verlorenen Paketen";
// These three explanations are plain sentences with no placeholders and no rich-text tags.
const char k_MESSAGE_UEBERSICHT_WINDOWSCALING_TEXT[] = "Mit großen TCP-Fenstern darf eine schnelle Verbindung mehr Daten unterwegs haben, bevor eine Bestätigung zurückkommt. Ohne sie bleibt eine schnelle Leitung weit unter ihrer Bandbreite. Diese Einstellung sollte eingeschaltet sein.";
const char k_MESSAGE_UEBERSICHT_SACK_TEXT[] = "Mit selektiven Bestätigungen muss nach einem verlorenen Paket nur dieses eine Paket erneut gesendet werden, nicht alle folgenden. Besonders über WLAN und Mobilfunk bleibt die Verbindung so schneller. Diese Einstellung sollte eingeschaltet sein.";
const char k_MESSAGE_UEBERSICHT_MTUPROBING_TEXT[] = "Verschwinden große Pakete unterwegs, ohne dass eine Fehlermeldung zurückkommt, sucht das System selbst eine Paketgröße, die durchkommt. So bleiben Verbindungen über solche Strecken nicht hängen. Diese Einstellung sollte eingeschaltet sein.";
// Three parallel texts for letting the system choose a value; the value name is part of each text,
// not a placeholder.
const char k_MESSAGE_SYSTEM_DECIDES_MTU[] = "Das System soll den MTU-Wert selbst festlegen";
const char k_MESSAGE_SYSTEM_DECIDES_RWIN[] = "Das System soll den RWIN-Wert selbst festlegen";
const char k_MESSAGE_SYSTEM_DECIDES_TTL[] = "Das System soll den TTL-Wert selbst festlegen";
// BACKUP_ texts name the action a backup records, and BACKUPS_ texts are the captions and messages
// of the backup list.
const char k_MESSAGE_BACKUP_SYSTEM[] = "Systemeinstellungen übernommen";
// %1 follows "vom" and takes a date, in whatever form the caller passes.
const char k_MESSAGE_BACKUP_RESTORE[] = "Sicherung vom %1 wiederhergestellt";
const char k_MESSAGE_BACKUPS_TITLE[] = "Sicherungen";
const char k_MESSAGE_BACKUPS_MENU[] = "Sicherungen...";
const char k_MESSAGE_BACKUPS_DATE[] = "Datum";
const char k_MESSAGE_BACKUPS_ACTION[] = "Aktion";
const char k_MESSAGE_BACKUPS_CHANGED[] = "Geändert (alt → neu)";
const char k_MESSAGE_BACKUPS_RESTORE[] = "Wiederherstellen";
const char k_MESSAGE_BACKUPS_CLOSE[] = "Schließen";
const char k_MESSAGE_BACKUPS_NONE[] = "Es gibt noch keine Sicherungen. Vor jeder Änderung sichert Linkpace den bisherigen Zustand hier.";
// %1 stands between the typographic quotes „ and “, and %2 stands in parentheses.
const char k_MESSAGE_BACKUPS_ASK[] = "Soll der Zustand vor „%1“ (%2) wiederhergestellt werden? Der jetzige Zustand wird vorher gesichert.";
// DONE and FAILED report the restore; FAILED takes the detail as %1 after a colon.
const char k_MESSAGE_BACKUPS_DONE[] = "Der frühere Zustand wurde wiederhergestellt.";
const char k_MESSAGE_BACKUPS_FAILED[] = "Der frühere Zustand konnte nicht vollständig wiederhergestellt werden: %1";
const char k_MESSAGE_BACKUP_LINK_REFUSED[] = "%1 wurde nicht zurückgeschrieben: der Weg dorthin führt jetzt über eine symbolische Verknüpfung.";
const char k_MESSAGE_ABSENT[] = "nicht vorhanden";
// %1 takes the profile name, shown between escaped quotes.
const char k_MESSAGE_FIREFOX_RUNNING[] = "Firefox läuft gerade mit dem Profil \"%1\". Firefox schreibt seine Einstellungen beim Beenden neu, die Änderungen gingen dabei verloren. Bitte beenden Sie Firefox und übernehmen Sie die Einstellungen dann erneut. Es wurde nichts geändert.";
const char k_MESSAGE_BACKUP_FIREFOX[] = "Firefox-Einstellungen übernommen";
const char k_MESSAGE_BACKUP_FIREFOX_RESET[] = "Firefox-Einstellungen zurückgesetzt";
// Texts with CLI in their name belong to the command-line help and errors. OPT_ texts describe an
// option, and VALUE_ texts are one-word names for the value an option takes.
const char k_MESSAGE_CLI_DESCRIPTION[] = "Optimiert die Internetverbindung: TCP/IP-Einstellungen, Browser, Hosts-Datei, MTU-Messung und Internet Cleaner. Ohne Befehl öffnet sich das Programmfenster.";
const char k_MESSAGE_CLI_OPT_HELP[] = "Zeigt diese Hilfe.";
const char k_MESSAGE_CLI_OPT_VERSION[] = "Zeigt die Version.";
const char k_MESSAGE_CLI_OPT_MACHINE[] = "Wirkt auf diesen Maschinenordner.";
// MESSAGE_FOLDER near the top has the same default, but it is a separate text and can be
// translated apart.
const char k_MESSAGE_CLI_VALUE_FOLDER[] = "Ordner";
const char k_MESSAGE_CLI_OPT_THIS_COMPUTER[] = "Wirkt auf diesen Computer statt auf den Maschinenordner (Änderungen nur mit Administratorrechten).";
const char k_MESSAGE_CLI_OPT_LIST_PROFILES[] = "Listet die Verbindungsprofile: Name, Anbindung, MTU, RWIN und TTL.";
const char k_MESSAGE_CLI_OPT_APPLY_PROFILE[] = "Optimiert alles für ein Verbindungsprofil, wie die automatische Optimierung.";
const char k_MESSAGE_CLI_VALUE_PROFILE[] = "Profil";
// The word "all" inside the escaped quotes is a value the user types, not a word to translate.
const char k_MESSAGE_CLI_OPT_ADAPTER[] = "Der Adapter, für den das Profil die MTU setzt (Name, oder \"all\" für alle Adapter).";
const char k_MESSAGE_CLI_VALUE_ADAPTER[] = "Adapter";
const char k_MESSAGE_CLI_OPT_DRY_RUN[] = "Zeigt nur, was sich ändern würde (alt → neu), und ändert nichts.";
// The exit codes 0, 1, 2, 65 and 74 are stated in the help text itself. If the command's codes
// change, this text has to change with them.
const char k_MESSAGE_CLI_OPT_CHECK_HOSTS[] = "Prüft die Hosts-Datei. Exit-Code 0: harmlos, 1: nur Filter, 2: Umleitungen, 65: Ort der Datei abgelehnt, 74: Datei nicht lesbar.";
// The kind words cache, cookies, history and all, and the exit code 75, are values written into
// the text, not placeholders.
const char k_MESSAGE_CLI_OPT_CLEAN[] = "Sucht und löscht Internet-Spuren dieser Arten: cache, cookies, history (durch Kommas getrennt) oder all. Cookies der Behalten-Liste bleiben erhalten. Ein Browser, der gerade läuft, wird übersprungen; dann endet das Programm mit dem Code 75.";
const char k_MESSAGE_CLI_VALUE_KINDS[] = "Arten";
// %1 takes the list of browser names that may be given.
const char k_MESSAGE_CLI_OPT_BROWSER[] = "Nur diese Browser: %1 (durch Kommas getrennt).";
const char k_MESSAGE_CLI_VALUE_BROWSERS[] = "Browser";
const char k_MESSAGE_CLI_OPT_PREVIEW[] = "Listet die gefundenen Internet-Spuren und löscht nichts.";
// Strg+C is the German name of the key combination, so a translation names the key as its own
// language does.
const char k_MESSAGE_CLI_OPT_MEASURE_MTU[] = "Misst die MTU zu diesem Server; Strg+C hält die Messung an.";
const char k_MESSAGE_CLI_VALUE_HOST[] = "Server";
// %1 takes the default TTL value.
const char k_MESSAGE_CLI_OPT_TTL[] = "Die TTL der Messung (Vorgabe: %1).";
const char k_MESSAGE_CLI_VALUE_NUMBER[] = "Zahl";
// %1 takes the list of commands, of which exactly one must be given.
const char k_MESSAGE_CLI_ONE_COMMAND[] = "Bitte genau einen dieser Befehle angeben: %1";
// %1 is the option that was given and %2 the option it needs.
const char k_MESSAGE_CLI_OPTION_NEEDS[] = "Die Option %1 gilt nur zusammen mit %2.";
const char k_MESSAGE_CLI_OPTION_TWICE[] = "Die Option %1 ist mehr als einmal angegeben.";
// %1 is the unexpected argument, shown in escaped quotes.
const char k_MESSAGE_CLI_ARGUMENT_UNEXPECTED[] = "Unerwartetes Argument \"%1\".";
// %1 is the unknown profile. The option --list-profiles in the text is typed as written and stays
// untranslated.
const char k_MESSAGE_CLI_UNKNOWN_PROFILE[] = "Unbekanntes Verbindungsprofil \"%1\". --list-profiles zeigt die Profile.";
// %1 is the unknown adapter and %2 the adapters that exist.
const char k_MESSAGE_CLI_UNKNOWN_ADAPTER[] = "Unbekannter Adapter \"%1\". Vorhanden: %2";
// As in the option help, the kind words in parentheses are values to type, not words to translate.
const char k_MESSAGE_CLI_UNKNOWN_KIND[] = "Unbekannte Art von Internet-Spuren \"%1\" (cache, cookies, history oder all).";
// %1 is the unknown browser, and %2, in parentheses, the names that are allowed.
const char k_MESSAGE_CLI_UNKNOWN_BROWSER[] = "Unbekannter Browser \"%1\" (%2).";
const char k_MESSAGE_CLI_BAD_TTL[] = "Die TTL muss eine ganze Zahl sein: \"%1\"";
// CLI_ADAPTER, HOSTS_FILE, HOSTS_FILTER and HOSTS_STANDARD are label lines: one fixed word, a
// colon, and %1.
const char k_MESSAGE_CLI_ADAPTER[] = "Adapter: %1";
const char k_MESSAGE_CLI_HOSTS_FILE[] = "Hosts-Datei: %1";
// Three counts in one line: comments or empty lines, filters, and redirects. The split pieces
// HOSTS_COUNTS_1 to _3 below keep these numbers, one count each.
const char k_MESSAGE_CLI_HOSTS_COUNTS[] = "%1 Kommentare oder leere Zeilen, %2 Filter, %3 Umleitungen";
const char k_MESSAGE_CLI_HOSTS_FILTER[] = "Filter: %1";
const char k_MESSAGE_CLI_HOSTS_STANDARD[] = "Standardeintrag: %1";
// %1 is the redirected name and %2 its target, on either side of the arrow.
const char k_MESSAGE_CLI_HOSTS_REDIRECT[] = "Umleitung: %1 → %2";
const char k_MESSAGE_CLI_KIND_CACHE[] = "Cache";
const char k_MESSAGE_CLI_KIND_COOKIES[] = "Cookies";
const char k_MESSAGE_CLI_KIND_HISTORY[] = "Verlauf";
// %1 is the number of traces and %2 their size in MB. CLEAN_FOUND_ONE further down is the wording
// for a single trace.
const char k_MESSAGE_CLI_CLEAN_FOUND[] = "%1 Internet-Spuren gefunden (%2 MB).";
// %1 takes the browser name, and the sentence goes on to ask the user to close it.
const char k_MESSAGE_CLI_CLEAN_SKIPPED[] = "%1 wurde übersprungen, weil der Browser gerade läuft; was er gespeichert hat, wurde weder gesucht noch gelöscht. Bitte schliessen Sie ihn und versuchen Sie es erneut.";
// %1 is the browser and %2 the profile, inside typographic quotes.
const char k_MESSAGE_IC_BROWSER_RUNNING[] = "%1 läuft gerade mit dem Profil „%2“. Dieses Profil wurde übersprungen; bitte schliessen Sie den Browser und versuchen Sie es erneut.";
// DATABASE_LOCKED, _DAMAGED and _FAILED all end by stating that nothing in the database changed.
// %1 is the database in each, and %2 is the detail in the last two.
const char k_MESSAGE_IC_DATABASE_LOCKED[] = "Die Datenbank „%1“ wird gerade von einem anderen Programm benutzt. Darin wurde nichts geändert.";
const char k_MESSAGE_IC_DATABASE_DAMAGED[] = "Die Datenbank „%1“ ist beschädigt oder nicht so aufgebaut, wie der Browser sie anlegt (%2). Darin wurde nichts geändert.";
const char k_MESSAGE_IC_DATABASE_FAILED[] = "In der Datenbank „%1“ konnte nichts gelöscht werden (%2). Darin wurde nichts geändert.";
const char k_MESSAGE_BACKUP_CLEANER[] = "Internet Cleaner: Cookies und Verlauf gelöscht";
const char k_MESSAGE_IC_KEEPCOOKIES_ALL[] = "Alle Cookies von diesen Internetseiten behalten";
const char k_MESSAGE_IC_POPUP_KEEP[] = "Cookies von diesen URLs behalten";
const char k_MESSAGE_IC_SURESAFECOOKIE_ALL[] = "Cookies von dieser Seite als sicher einstufen?";
// Named MESSAGE_, but written with <b> and <br>, so it needs a rich-text widget like the
// MESSAGEHTML texts. \" gives the literal quotes around the feature name.
const char k_MESSAGE_IC_KEEPINFO_ALL[] = "<b>Bestimmte Cookies erhalten</b><br>Normalerweise würden durch Aufruf des \"Internet Cleaner\" alle Cookies gelöscht<br>werden. Aber Cookies enthalten auch z.B. Ihren Benutzernamen und Ihr Passwort für<br>seriöse Internetdienste. Ohne das Cookie dieser Seite müssten Sie sich nach jedem<br>Aufruf des \"Internet Cleaner\" dort neu einloggen. Daher können Sie Cookies von<br>bestimmten Internetseiten vom Löschen ausschliessen.";
// The THIS_COMPUTER texts are variants of earlier texts: DEFAULTFILTER, CANT_DELETE,
// REALLY_DELETE, OVERWRITEN, the three ANALYSE texts, and later the OVERWRITE texts and the intro.
// Which of a pair is shown is decided where the text is used.
const char k_MESSAGEHTML_HV_DESC_DEFAULTFILTER_THIS_COMPUTER[] = "Dieser Eintrag gehört zu den Standardeinträgen, die dieses System benötigt.";
const char k_MESSAGE_HV_CANT_DELETE_THIS_COMPUTER[] = "Dieser Standard-Eintrag ist für dieses System wichtig und kann daher nicht gelöscht werden!";
// Same question as REALLY_DELETE, but the second line speaks of a backup and of undoing through a
// menu path written in typographic quotes.
const char k_MESSAGE_HV_REALLY_DELETE_THIS_COMPUTER[] = "Sind Sie ganz sicher dass Sie den ausgewählten Eintrag aus der Hostsdatei entfernen möchten?\r\nDie bisherige Datei wird vorher gesichert; unter „Datei → Sicherungen...“ lässt sich das Entfernen rückgängig machen.";
// Two lines: the file was replaced, then when the change takes effect. HV_OVERWRITEN, by contrast,
// asks for a restart.
const char k_MESSAGE_HV_OVERWRITEN_THIS_COMPUTER[] = "Die Hosts-Datei wurde durch die Standarddatei dieses Systems ersetzt.\r\nDie Änderung gilt ohne Neustart des Computers; Programme, die Namen zwischenspeichern (etwa der Browser), sehen sie eventuell erst nach ihrem eigenen Neustart.";
// The path /etc/hosts is fixed in the words of these three analysis texts, not a placeholder.
const char k_MESSAGEHTML_HV_ANALYSE_OK_THIS_COMPUTER[] = "Ihre aktuelle Hostsdatei /etc/hosts enthält nur Kommentare oder die Standardeinträge, welche dieses System benötigt. Diese Hostsdatei ist harmlos und ungefährlich.";
const char k_MESSAGEHTML_HV_ANALYSE_WARN_THIS_COMPUTER[] = "Ihre aktuelle Hostsdatei /etc/hosts enthält Filtereinträge, welche entweder manuell oder durch einen Werbeblocker oder Filtersoftware wie Kindersicherungen eingetragen wurden.<br>Dadurch werden bestimmte Internetadressen für Ihr System nicht erreichbar sein.<br>Einträge, welche Internetadressen auf gefälschte Seiten umleiten können, existieren jedoch nicht auf Ihrem System.";
const char k_MESSAGEHTML_HV_ANALYSE_REDIRECTS_THIS_COMPUTER[] = "Ihre aktuelle Hostsdatei /etc/hosts enthält Umleitungen, welche bestimmte Internetadressen auf eine andere IP umleiten. Dadurch könnten z.B. gefälschte Internetseiten angezeigt werden, um Sie zu täuschen!<br>Sie sollten diese Einträge kontrollieren oder die Hostsdatei durch die Standarddatei dieses Systems ersetzen (siehe Optionen unten).";
// %1 is the path of the hosts file that is a link.
const char k_MESSAGE_HV_HOSTSFILE_LINK[] = "Die Hosts-Datei %1 ist ein symbolischer Verweis. Linkpace ändert keine Datei über einen Verweis; es wurde nichts geändert.";
// These two name the actions recorded for backups of the hosts file, in the manner of
// BACKUP_SYSTEM.
const char k_MESSAGE_BACKUP_HOSTS_REMOVE[] = "Eintrag aus der Hosts-Datei entfernt";
const char k_MESSAGE_BACKUP_HOSTS_RESTORE[] = "Hosts-Datei durch die Standarddatei ersetzt";
// PINGTIMEOUTFINAL is PINGTIMEOUT without the note that it repeats.
const char k_MESSAGE_MESSUNG_PINGTIMEOUTFINAL[] = "Fehlschlag -> TimeOut";
// %1 takes a byte count. The single quotes around the ICMP message are plain characters inside a
// double-quoted literal and need no escape.
const char k_MESSAGE_MESSUNG_PINGSILENTABOVE[] = "Grössere Pakete (ab %1 Bytes) verschwinden ohne Antwort; der Pfad filtert vermutlich ICMP 'fragmentation needed'.";
// A fixed sentence; the 1500 is part of the words.
const char k_MESSAGE_MESSUNG_PINGJUMBO[] = "Der Pfad überträgt Pakete über 1500 Bytes (Jumbo-Frames).";
const char k_MESSAGE_AUTOMTU_ASKCLOSE[] = "Die MTU-Messung läuft noch. Messung anhalten und das Programm beenden?";
// Singular of AUTO_DONE: arg(1) gives "1 Einstellung wurde verändert.".
const char k_MESSAGE_AUTO_DONE_ONE[] = "%1 Einstellung wurde verändert.";
const char k_MESSAGE_AUTOMTU_LOG[] = "Protokoll";
const char k_MESSAGE_CHOOSE_FOLDER[] = "Ordner wählen";
const char k_MESSAGE_CHOOSE_FILE[] = "Datei wählen";
// %1 takes a value and marks it as the default, e.g. arg("64") gives "64 (Standard)".
const char k_MESSAGE_ACCESSIBLE_DEFAULT[] = "%1 (Standard)";
// %1 takes the path of the hosts file in both this and the next text. The next one also names why
// the path was refused.
const char k_MESSAGE_HV_HOSTSFILE_MISSING[] = "Die Hosts-Datei %1 gibt es nicht. Es gibt nichts zu prüfen.";
const char k_MESSAGE_HV_HOSTSFILE_REFUSED[] = "Der Ort der Hosts-Datei \"%1\" wird nicht verwendet: er liegt ausserhalb des Maschinenordners oder führt über eine symbolische Verknüpfung. Die Datei wurde nicht geprüft.";
// A single en dash: three bytes in the literal, but one QChar after fromUtf8.
const char k_MESSAGE_HV_PANEL_NONE[] = "–";
// Singular forms of IC_PANEL_SEARCHED and IC_PANEL_DELETED. The verb and the noun change with the
// count, which a lone %1 cannot do.
const char k_MESSAGE_IC_PANEL_SEARCHED_ONE[] = "Suche beendet. Es wurde %1 Objekt gefunden.";
const char k_MESSAGE_IC_PANEL_DELETED_ONE[] = "Es wurde %1 Objekt gelöscht.";
// Singular of CLI_CLEAN_FOUND, with the same two placeholders.
const char k_MESSAGE_CLI_CLEAN_FOUND_ONE[] = "%1 Internet-Spur gefunden (%2 MB).";
// The split singular and plural pieces keep the placeholder number of the combined text. That
// works because QString::arg fills the lowest-numbered placeholder left, so "%2 Adressen werden
// blockiert".arg(5) still gives "5 Adressen werden blockiert".
const char k_MESSAGEHTML_HV_ANALYSE_DETAILS_1[] = "%1 Adressen werden umgeleitet";
const char k_MESSAGEHTML_HV_ANALYSE_DETAILS_1_ONE[] = "%1 Adresse wird umgeleitet";
const char k_MESSAGEHTML_HV_ANALYSE_DETAILS_2[] = "%2 Adressen werden blockiert";
const char k_MESSAGEHTML_HV_ANALYSE_DETAILS_2_ONE[] = "%2 Adresse wird blockiert";
// One count each, numbered as in CLI_HOSTS_COUNTS: _1 takes %1, _2 takes %2, and _3 takes %3.
const char k_MESSAGE_CLI_HOSTS_COUNTS_1[] = "%1 Kommentare oder leere Zeilen";
const char k_MESSAGE_CLI_HOSTS_COUNTS_1_ONE[] = "%1 Kommentar oder leere Zeile";
// The singular and plural defaults are the same word here, because German "Filter" has one form.
// They stay two texts so another language can give each count its own form.
const char k_MESSAGE_CLI_HOSTS_COUNTS_2[] = "%2 Filter";
const char k_MESSAGE_CLI_HOSTS_COUNTS_2_ONE[] = "%2 Filter";
const char k_MESSAGE_CLI_HOSTS_COUNTS_3[] = "%3 Umleitungen";
const char k_MESSAGE_CLI_HOSTS_COUNTS_3_ONE[] = "%3 Umleitung";
// FOUNDXXX_1 and _3 are the two sentences of IC_FOUNDXXX one at a time, each with a singular. _3
// keeps %3 and %4, which the first and second arg calls fill when the piece stands alone.
const char k_MESSAGE_IC_FOUNDXXX_1[] = "Es wurden insgesamt %1 Elemente gefunden, die zusammen %2 MB belegen.";
// In the singular the verb and the pronoun change too (wurde, das, belegt), so the whole sentence
// has a _ONE form, not just the noun.
const char k_MESSAGE_IC_FOUNDXXX_1_ONE[] = "Es wurde insgesamt %1 Element gefunden, das %2 MB belegt.";
const char k_MESSAGE_IC_FOUNDXXX_3[] = "Davon sind %3 Elemente zum Löschen markiert, diese belegen insgesamt %4 MB.";
const char k_MESSAGE_IC_FOUNDXXX_3_ONE[] = "Davon ist %3 Element zum Löschen markiert, es belegt %4 MB.";
// Each DELETEDNOTALL piece holds one count-dependent part of IC_DELETEDNOTALL together with its
// _ONE form; the first two both contain "%2 markierten".
const char k_MESSAGE_IC_DELETEDNOTALL_1[] = "Es wurden %1 der %2 markierten";
const char k_MESSAGE_IC_DELETEDNOTALL_1_ONE[] = "Es wurde %1 der %2 markierten";
const char k_MESSAGE_IC_DELETEDNOTALL_2[] = "%2 markierten Internet-Spuren gelöscht";
const char k_MESSAGE_IC_DELETEDNOTALL_2_ONE[] = "%2 markierten Internet-Spur gelöscht";
const char k_MESSAGE_IC_DELETEDNOTALL_3[] = "konnten %3 Internet-Spuren";
const char k_MESSAGE_IC_DELETEDNOTALL_3_ONE[] = "konnte %3 Internet-Spur";
// The colour is written into the HTML as a quoted attribute, so its quotes are escaped. The text
// ends with a colon, as do the three after it.
const char k_MESSAGEHTML_HV_WARN_DANGEROUS[] = "<b><font color=\"#b00000\">Gefährlich: wichtige Adressen werden umgeleitet!</font></b><br>Diese Einträge leiten Adressen von Banken, Update-Servern, Sicherheitssoftware, Suchmaschinen oder E-Mail-Anbietern auf eine andere IP um, wo eine gefälschte Seite stehen kann. Entfernen Sie diese Einträge oder ersetzen Sie die Hostsdatei durch die Orginaldatei:";
// BLOCKED, CONFLICTS and DUPLICATES open with a bold title, like DANGEROUS; none of them takes a
// placeholder.
const char k_MESSAGEHTML_HV_WARN_BLOCKED[] = "<b>Wichtige Adressen werden blockiert.</b><br>Updates, Anmeldungen oder Zahlungen über diese Server schlagen fehl, solange diese Einträge bestehen:";
const char k_MESSAGEHTML_HV_WARN_CONFLICTS[] = "<b>Widersprüchliche Einträge:</b><br>Dieselbe Adresse steht mit verschiedenen IPs in der Datei. Es gilt nur die erste Zeile, die spätere wird nie verwendet:";
const char k_MESSAGEHTML_HV_WARN_DUPLICATES[] = "<b>Doppelte Einträge:</b><br>Dieselbe Adresse steht mehrmals mit derselben Wirkung in der Datei. Das schadet nicht, die späteren Zeilen sind aber überflüssig:";
// Three numbers: %1 is the size in KB, %2 the line count and %3 the entry count.
const char k_MESSAGEHTML_HV_WARN_LARGE[] = "<b>Sehr große Hostsdatei:</b> %1 KB in %2 Zeilen mit %3 Einträgen. Jede Namensauflösung muss diese Datei durchsuchen und wird dadurch spürbar langsamer.";
// Four placeholders: %1 is the line number, %2 and %3 sit on either side of the arrow, and %4
// stands in parentheses.
const char k_MESSAGE_HV_WARN_ITEM_NAME[] = "Zeile %1: %2 → %3 (%4)";
// Five placeholders. Five chained single-value arg calls fill them in order, since each call takes
// the lowest number left. %1 is the address, %2 and %3 are the line and target that apply, and %4
// and %5 are the line and target never used.
const char k_MESSAGE_HV_WARN_ITEM_CONFLICT[] = "%1: Zeile %2 → %3 gilt, Zeile %4 → %5 wird nie verwendet";
// Same five-placeholder shape as the conflict text: the address, then a line and a target twice.
const char k_MESSAGE_HV_WARN_ITEM_DUPLICATE[] = "%1: Zeile %2 → %3, wieder in Zeile %4 → %5";
// %1 takes how many more items there are; the leading … is one character.
const char k_MESSAGE_HV_WARN_MORE[] = "… und %1 weitere";
const char k_MESSAGE_HV_WARNINGS[] = "Warnungen zur Hostsdatei";
const char k_MESSAGE_HV_CATEGORY_BANK[] = "Bank oder Zahlungsdienst";
const char k_MESSAGE_HV_CATEGORY_SYSTEM_UPDATE[] = "Update-Server des Betriebssystems";
const char k_MESSAGE_HV_CATEGORY_BROWSER_UPDATE[] = "Browser-Update";
const char k_MESSAGE_HV_CATEGORY_SECURITY[] = "Sicherheitssoftware";
const char k_MESSAGE_HV_CATEGORY_SEARCH[] = "Suchmaschine";
const char k_MESSAGE_HV_CATEGORY_MAIL[] = "E-Mail-Anbieter";
const char k_MESSAGE_HV_CATEGORY_OTHER[] = "wichtige Adresse";
// %1 is the file that could not be written. The two texts after it are plain reasons without
// placeholders.
const char k_MESSAGE_FIREFOX_FILE_NOT_WRITTEN[] = "Die Datei \"%1\" konnte nicht geschrieben werden.";
const char k_MESSAGE_FILE_ACCESS_DENIED[] = "Der Zugriff wurde verweigert.";
const char k_MESSAGE_FILE_DRIVE_READONLY[] = "Der Datenträger ist schreibgeschützt.";
const char k_MESSAGE_HV_OVERWRITE_BUTTON_THIS_COMPUTER[] = "Hostsfile-Datei durch die Standarddatei dieses Systems ersetzen";
// The \r\n splits the question from the note about the backup and the menu path in typographic
// quotes.
const char k_MESSAGE_HV_REALLY_OVERWRITE_THIS_COMPUTER[] = "Sind Sie ganz sicher dass Sie die aktuelle Hosts-Datei durch die Standarddatei dieses Systems ersetzen möchten?\r\nAlle Änderungen, Filter und Umleitungen in der Hosts-Datei werden dadurch entfernt. Die bisherige Datei wird vorher gesichert; unter „Datei → Sicherungen...“ lässt sich das Ersetzen rückgängig machen.";
const char k_MESSAGE_HV_OVERWRITE_FAILED_THIS_COMPUTER[] = "Die Hosts-Datei konnte nicht durch die Standarddatei dieses Systems ersetzt werden.\r\nDie bisherige Hosts-Datei ist unverändert geblieben und wurde nicht in den Papierkorb verschoben.";
// An HTML intro with fixed <br> breaks, like the ANALYSE texts.
const char k_MESSAGEHTML_HV_INTRO_THIS_COMPUTER[] = "Die Hostsdatei wird von diesem System bei der Namensauflösung von Servern verwendet.<br>Dies kann z.B. von Werbeblockern und Internet-Filtern verwendet werden, um den Zugriff auf bestimmte<br>Internetseiten zu blockieren. Leider kann dies auch verwendet werden, um den Zugriff auf eine<br>gefälschte Internetseite umzuleiten!<br>Manche Malware blockiert über die Hostsdatei auch den Zugriff auf Updateserver für Anti-Virus und<br>Anti-Spyware Produkte und verhindert damit ein korrektes Updaten der Sicherheitssoftware.";
// %1 takes what was not saved, inside single quotes. This text is handed to the registry module
// right after its global is built, below.
const char k_MESSAGE_REGISTRY_BUSY[] = "Die Registrierung ist belegt: ein anderes Programm schreibt schon zu lange daran, ohne voranzukommen. '%1' wurde nicht gespeichert; bitte versuchen Sie es später erneut.";
// Each global is built from its array during dynamic initialisation, in the order written within
// this file. A static initialiser in another file that reads one of these may run before that,
// since the order between files is not fixed.
QString MESSAGE_TRANSLATOR_NAME = QString::fromUtf8(k_MESSAGE_TRANSLATOR_NAME);
QString MESSAGE_TRANSLATOR_EMAIL = QString::fromUtf8(k_MESSAGE_TRANSLATOR_EMAIL);
QString MESSAGE_BETAVERSION = QString::fromUtf8(k_MESSAGE_BETAVERSION);
QString MESSAGE_NEEDAPPRESTART = QString::fromUtf8(k_MESSAGE_NEEDAPPRESTART);
// The globals are non-const, so a language can be laid over them in place. A copy taken earlier
// shares the old data and keeps the old words, so code that caches a text sees a switch only after
// copying again.
QString MESSAGE_YES = QString::fromUtf8(k_MESSAGE_YES);
QString MESSAGE_NO = QString::fromUtf8(k_MESSAGE_NO);
QString MESSAGE_ACTIVE = QString::fromUtf8(k_MESSAGE_ACTIVE);
QString MESSAGE_DEACTIVE = QString::fromUtf8(k_MESSAGE_DEACTIVE);
QString MESSAGE_OK = QString::fromUtf8(k_MESSAGE_OK);
QString MESSAGE_HELP = QString::fromUtf8(k_MESSAGE_HELP);
QString MESSAGE_FOLDER = QString::fromUtf8(k_MESSAGE_FOLDER);
QString MESSAGE_NOMEDIA = QString::fromUtf8(k_MESSAGE_NOMEDIA);
QString MESSAGE_VERSION = QString::fromUtf8(k_MESSAGE_VERSION);
QString MESSAGE_ABOUTTHISSOFTWARE = QString::fromUtf8(k_MESSAGE_ABOUTTHISSOFTWARE);
QString MESSAGE_ABORTED = QString::fromUtf8(k_MESSAGE_ABORTED);
QString MESSAGE_NOTENOUGH_FREEDISKSPACE = QString::fromUtf8(k_MESSAGE_NOTENOUGH_FREEDISKSPACE);
QString MESSAGE_MODULE_XPONLY = QString::fromUtf8(k_MESSAGE_MODULE_XPONLY);
QString MESSAGE_MODULE_NOTYOUROS = QString::fromUtf8(k_MESSAGE_MODULE_NOTYOUROS);
QString MESSAGE_MODULE_NOTYOUROS_UPDATE = QString::fromUtf8(k_MESSAGE_MODULE_NOTYOUROS_UPDATE);
QString MESSAGE_HEADER_TAB1 = QString::fromUtf8(k_MESSAGE_HEADER_TAB1);
QString MESSAGE_HEADER_TAB2 = QString::fromUtf8(k_MESSAGE_HEADER_TAB2);
QString MESSAGE_HEADER_TAB3 = QString::fromUtf8(k_MESSAGE_HEADER_TAB3);
QString MESSAGE_HEADER_TAB4 = QString::fromUtf8(k_MESSAGE_HEADER_TAB4);
QString MESSAGE_HEADER_TAB5 = QString::fromUtf8(k_MESSAGE_HEADER_TAB5);
QString MESSAGE_HEADER_TAB6 = QString::fromUtf8(k_MESSAGE_HEADER_TAB6);
QString MESSAGE_ALL_ADAPTERS = QString::fromUtf8(k_MESSAGE_ALL_ADAPTERS);
QString MESSAGE_AUTO_TYP_ANALOG = QString::fromUtf8(k_MESSAGE_AUTO_TYP_ANALOG);
QString MESSAGE_AUTO_TYP_ISDN = QString::fromUtf8(k_MESSAGE_AUTO_TYP_ISDN);
QString MESSAGE_AUTO_TYP_WLAN = QString::fromUtf8(k_MESSAGE_AUTO_TYP_WLAN);
QString MESSAGE_AUTO_TYP_DSL768 = QString::fromUtf8(k_MESSAGE_AUTO_TYP_DSL768);
QString MESSAGE_AUTO_TYP_DSL1000 = QString::fromUtf8(k_MESSAGE_AUTO_TYP_DSL1000);
QString MESSAGE_AUTO_TYP_DSL2000 = QString::fromUtf8(k_MESSAGE_AUTO_TYP_DSL2000);
QString MESSAGE_AUTO_TYP_DSL4000 = QString::fromUtf8(k_MESSAGE_AUTO_TYP_DSL4000);
QString MESSAGE_AUTO_TYP_DSL6000 = QString::fromUtf8(k_MESSAGE_AUTO_TYP_DSL6000);
QString MESSAGE_AUTO_TYP_DSL12000 = QString::fromUtf8(k_MESSAGE_AUTO_TYP_DSL12000);
QString MESSAGE_AUTO_TYP_DSL16000 = QString::fromUtf8(k_MESSAGE_AUTO_TYP_DSL16000);
QString MESSAGE_AUTO_TYP_LAN = QString::fromUtf8(k_MESSAGE_AUTO_TYP_LAN);
QString MESSAGE_ASK_SURETOAPPLY = QString::fromUtf8(k_MESSAGE_ASK_SURETOAPPLY);
QString MESSAGE_NEED_REBOOT = QString::fromUtf8(k_MESSAGE_NEED_REBOOT);
QString MESSAGE_ASK_SUREAUTO = QString::fromUtf8(k_MESSAGE_ASK_SUREAUTO);
QString MESSAGE_AUTO_NOTHINGDONE = QString::fromUtf8(k_MESSAGE_AUTO_NOTHINGDONE);
// arg() returns a new string, so filling %1 never changes the global; the template stays ready for
// the next use.
QString MESSAGE_AUTO_DONE = QString::fromUtf8(k_MESSAGE_AUTO_DONE);
QString MESSAGE_UEBERSICHT_QOS_TEXT = QString::fromUtf8(k_MESSAGE_UEBERSICHT_QOS_TEXT);
QString MESSAGE_UEBERSICHT_ADMIN_TEXT = QString::fromUtf8(k_MESSAGE_UEBERSICHT_ADMIN_TEXT);
QString MESSAGE_UEBERSICHT_ALEXA_TEXT = QString::fromUtf8(k_MESSAGE_UEBERSICHT_ALEXA_TEXT);
QString MESSAGE_AUTOMTU_CLICKME = QString::fromUtf8(k_MESSAGE_AUTOMTU_CLICKME);
QString MESSAGE_ASK_SURETORESET = QString::fromUtf8(k_MESSAGE_ASK_SURETORESET);
QString MESSAGE_NEED_BROWSERRESTART = QString::fromUtf8(k_MESSAGE_NEED_BROWSERRESTART);
QString MESSAGE_FIREFOX_FILE_UNREADABLE = QString::fromUtf8(k_MESSAGE_FIREFOX_FILE_UNREADABLE);
QString MESSAGE_FIREFOX_FILE_LINKED = QString::fromUtf8(k_MESSAGE_FIREFOX_FILE_LINKED);
QString MESSAGE_FIREFOX_PROFILE_REFUSED = QString::fromUtf8(k_MESSAGE_FIREFOX_PROFILE_REFUSED);
QString MESSAGE_HV_EXBAR1 = QString::fromUtf8(k_MESSAGE_HV_EXBAR1);
QString MESSAGE_HV_EXBAR2 = QString::fromUtf8(k_MESSAGE_HV_EXBAR2);
QString MESSAGE_HV_EXBAR3 = QString::fromUtf8(k_MESSAGE_HV_EXBAR3);
QString MESSAGE_HV_EXBAR4 = QString::fromUtf8(k_MESSAGE_HV_EXBAR4);
QString MESSAGE_HV_EXBAR5 = QString::fromUtf8(k_MESSAGE_HV_EXBAR5);
QString MESSAGE_HV_ADVTABSET1 = QString::fromUtf8(k_MESSAGE_HV_ADVTABSET1);
QString MESSAGE_HV_ADVTABSET2 = QString::fromUtf8(k_MESSAGE_HV_ADVTABSET2);
QString MESSAGE_HV_ADVTABSET3 = QString::fromUtf8(k_MESSAGE_HV_ADVTABSET3);
QString MESSAGE_HV_PANEL1 = QString::fromUtf8(k_MESSAGE_HV_PANEL1);
QString MESSAGE_HV_PANEL2 = QString::fromUtf8(k_MESSAGE_HV_PANEL2);
QString MESSAGE_HV_PANEL3 = QString::fromUtf8(k_MESSAGE_HV_PANEL3);
QString MESSAGEHTML_HV_DESC_COMMENT = QString::fromUtf8(k_MESSAGEHTML_HV_DESC_COMMENT);
QString MESSAGEHTML_HV_DESC_DEFAULTFILTER = QString::fromUtf8(k_MESSAGEHTML_HV_DESC_DEFAULTFILTER);
QString MESSAGEHTML_HV_DESC_FITLER = QString::fromUtf8(k_MESSAGEHTML_HV_DESC_FITLER);
QString MESSAGEHTML_HV_DESC_REDIRECT = QString::fromUtf8(k_MESSAGEHTML_HV_DESC_REDIRECT);
QString MESSAGE_HV_REALLY_OVERWRITE = QString::fromUtf8(k_MESSAGE_HV_REALLY_OVERWRITE);
QString MESSAGE_HV_OVERWRITEN = QString::fromUtf8(k_MESSAGE_HV_OVERWRITEN);
QString MESSAGEHTML_HV_ANALYSE_OK = QString::fromUtf8(k_MESSAGEHTML_HV_ANALYSE_OK);
QString MESSAGEHTML_HV_ANALYSE_WARN = QString::fromUtf8(k_MESSAGEHTML_HV_ANALYSE_WARN);
QString MESSAGEHTML_HV_ANALYSE_REDIRECTS = QString::fromUtf8(k_MESSAGEHTML_HV_ANALYSE_REDIRECTS);
QString MESSAGEHTML_HV_ANALYSE_DETAILS = QString::fromUtf8(k_MESSAGEHTML_HV_ANALYSE_DETAILS);
QString MESSAGE_HV_REALLY_DELETE = QString::fromUtf8(k_MESSAGE_HV_REALLY_DELETE);
QString MESSAGE_HV_CANT_DELETE = QString::fromUtf8(k_MESSAGE_HV_CANT_DELETE);
QString MESSAGE_HV_HOSTSFILE_INUSE = QString::fromUtf8(k_MESSAGE_HV_HOSTSFILE_INUSE);
QString MESSAGE_HV_OVERWRITE_FAILED = QString::fromUtf8(k_MESSAGE_HV_OVERWRITE_FAILED);
QString MESSAGE_IC_EXBAR1 = QString::fromUtf8(k_MESSAGE_IC_EXBAR1);
QString MESSAGE_IC_EXBAR2 = QString::fromUtf8(k_MESSAGE_IC_EXBAR2);
QString MESSAGE_IC_EXBAR999 = QString::fromUtf8(k_MESSAGE_IC_EXBAR999);
QString MESSAGE_IC_EXBAR3 = QString::fromUtf8(k_MESSAGE_IC_EXBAR3);
QString MESSAGE_IC_EXBAR4 = QString::fromUtf8(k_MESSAGE_IC_EXBAR4);
QString MESSAGE_IC_EXBAR5 = QString::fromUtf8(k_MESSAGE_IC_EXBAR5);
QString MESSAGE_IC_EXBAR6 = QString::fromUtf8(k_MESSAGE_IC_EXBAR6);
QString MESSAGE_IC_EXBAR7 = QString::fromUtf8(k_MESSAGE_IC_EXBAR7);
QString MESSAGE_IC_EXBAR8 = QString::fromUtf8(k_MESSAGE_IC_EXBAR8);
QString MESSAGE_IC_EXBAR9 = QString::fromUtf8(k_MESSAGE_IC_EXBAR9);
QString MESSAGE_IC_EXBAR10 = QString::fromUtf8(k_MESSAGE_IC_EXBAR10);
QString MESSAGE_IC_ADVTABSET1 = QString::fromUtf8(k_MESSAGE_IC_ADVTABSET1);
QString MESSAGE_IC_ADVTABSET2 = QString::fromUtf8(k_MESSAGE_IC_ADVTABSET2);
QString MESSAGE_IC_ADVTABSET3 = QString::fromUtf8(k_MESSAGE_IC_ADVTABSET3);
QString MESSAGE_IC_ADVTABSET4 = QString::fromUtf8(k_MESSAGE_IC_ADVTABSET4);
QString MESSAGE_IC_ADVTABSET5 = QString::fromUtf8(k_MESSAGE_IC_ADVTABSET5);
QString MESSAGE_IC_ADVTABSET6 = QString::fromUtf8(k_MESSAGE_IC_ADVTABSET6);
QString MESSAGE_IC_ADVTABSET7 = QString::fromUtf8(k_MESSAGE_IC_ADVTABSET7);
QString MESSAGE_IC_ADVTABSET8 = QString::fromUtf8(k_MESSAGE_IC_ADVTABSET8);
QString MESSAGE_IC_ADVTABSET9 = QString::fromUtf8(k_MESSAGE_IC_ADVTABSET9);
QString MESSAGE_IC_ADVTABSET10 = QString::fromUtf8(k_MESSAGE_IC_ADVTABSET10);
QString MESSAGE_IC_STATUS_CACHE = QString::fromUtf8(k_MESSAGE_IC_STATUS_CACHE);
QString MESSAGE_IC_STATUS_COOKIES = QString::fromUtf8(k_MESSAGE_IC_STATUS_COOKIES);
QString MESSAGE_IC_STATUS_HISTORY = QString::fromUtf8(k_MESSAGE_IC_STATUS_HISTORY);
QString MESSAGE_IC_ABORTED = QString::fromUtf8(k_MESSAGE_IC_ABORTED);
QString MESSAGE_IC_FOUNDXXX = QString::fromUtf8(k_MESSAGE_IC_FOUNDXXX);
QString MESSAGE_IC_PANEL_NOSEARCH = QString::fromUtf8(k_MESSAGE_IC_PANEL_NOSEARCH);
QString MESSAGE_IC_PANEL_SEARCHED = QString::fromUtf8(k_MESSAGE_IC_PANEL_SEARCHED);
QString MESSAGE_IC_PANEL_DELETED = QString::fromUtf8(k_MESSAGE_IC_PANEL_DELETED);
QString MESSAGE_IC_NOTHINGFOUND = QString::fromUtf8(k_MESSAGE_IC_NOTHINGFOUND);
QString MESSAGE_IC_NOTHINTODELETE = QString::fromUtf8(k_MESSAGE_IC_NOTHINTODELETE);
QString MESSAGE_IC_DELETEDALL = QString::fromUtf8(k_MESSAGE_IC_DELETEDALL);
QString MESSAGE_IC_DELETEDNOTALL = QString::fromUtf8(k_MESSAGE_IC_DELETEDNOTALL);
QString MESSAGE_IC_SURESAFECOOKIE = QString::fromUtf8(k_MESSAGE_IC_SURESAFECOOKIE);
QString MESSAGE_MESSUNG_PINGING = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGING);
QString MESSAGE_MESSUNG_PINGREPLY = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGREPLY);
QString MESSAGE_MESSUNG_PINGFAILED = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGFAILED);
QString MESSAGE_MESSUNG_PINGTIMEOUT = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGTIMEOUT);
QString MESSAGE_MESSUNG_PINGERRORCODE = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGERRORCODE);
QString MESSAGE_MESSUNG_PINGRESOLVING = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGRESOLVING);
QString MESSAGE_MESSUNG_PINGRESOLVEFAILED = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGRESOLVEFAILED);
QString MESSAGE_MESSUNG_PING40FAILED = QString::fromUtf8(k_MESSAGE_MESSUNG_PING40FAILED);
QString MESSAGE_MESSUNG_PINGALLDONE = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGALLDONE);
QString MESSAGE_MESSUNG_PINGABORTED = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGABORTED);
QString MESSAGE_MESSUNG_PINGDONE1 = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGDONE1);
QString MESSAGE_MESSUNG_PINGDONE2 = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGDONE2);
QString MESSAGE_ASK_SURETORESETAUTO = QString::fromUtf8(k_MESSAGE_ASK_SURETORESETAUTO);
QString MESSAGE_NOT_ON_THIS_COMPUTER = QString::fromUtf8(k_MESSAGE_NOT_ON_THIS_COMPUTER);
QString MESSAGE_NEED_ROOT = QString::fromUtf8(k_MESSAGE_NEED_ROOT);
QString MESSAGE_SYSTEM_AUTH_CANCELLED = QString::fromUtf8(k_MESSAGE_SYSTEM_AUTH_CANCELLED);
QString MESSAGE_SYSTEM_NOT_AUTHORIZED = QString::fromUtf8(k_MESSAGE_SYSTEM_NOT_AUTHORIZED);
QString MESSAGE_SYSTEM_HELPER_FAILED = QString::fromUtf8(k_MESSAGE_SYSTEM_HELPER_FAILED);
QString MESSAGE_SYSTEM_CHANGE_FAILED = QString::fromUtf8(k_MESSAGE_SYSTEM_CHANGE_FAILED);
QString MESSAGE_SYSTEM_CHANGE_UNDONE = QString::fromUtf8(k_MESSAGE_SYSTEM_CHANGE_UNDONE);
QString MESSAGE_SYSTEM_REASON_READONLY = QString::fromUtf8(k_MESSAGE_SYSTEM_REASON_READONLY);
QString MESSAGE_SYSTEM_REASON_NO_INTERFACE = QString::fromUtf8(k_MESSAGE_SYSTEM_REASON_NO_INTERFACE);
QString MESSAGE_SYSTEM_REASON_VALUE = QString::fromUtf8(k_MESSAGE_SYSTEM_REASON_VALUE);
QString MESSAGE_SYSTEM_REASON_DENIED = QString::fromUtf8(k_MESSAGE_SYSTEM_REASON_DENIED);
QString MESSAGE_SYSTEM_NEXT_START = QString::fromUtf8(k_MESSAGE_SYSTEM_NEXT_START);
QString MESSAGE_SYSTEM_REASON_NETWORKMANAGER = QString::fromUtf8(k_MESSAGE_SYSTEM_REASON_NETWORKMANAGER);
QString MESSAGE_SYSTEM_MTU_NOT_KEPT = QString::fromUtf8(k_MESSAGE_SYSTEM_MTU_NOT_KEPT);
QString MESSAGE_SYSTEM_MTU_NETWORKD = QString::fromUtf8(k_MESSAGE_SYSTEM_MTU_NETWORKD);
QString MESSAGE_SYSTEM_OUT_OF_RANGE = QString::fromUtf8(k_MESSAGE_SYSTEM_OUT_OF_RANGE);
QString MESSAGE_APPLIED_LIVE = QString::fromUtf8(k_MESSAGE_APPLIED_LIVE);
QString MESSAGE_CHANGES_LIST = QString::fromUtf8(k_MESSAGE_CHANGES_LIST);
QString MESSAGE_NO_CHANGES = QString::fromUtf8(k_MESSAGE_NO_CHANGES);
QString MESSAGE_TARGET_THIS_COMPUTER = QString::fromUtf8(k_MESSAGE_TARGET_THIS_COMPUTER);
QString MESSAGE_TARGET_MACHINE = QString::fromUtf8(k_MESSAGE_TARGET_MACHINE);
QString MESSAGE_TARGET_LABEL = QString::fromUtf8(k_MESSAGE_TARGET_LABEL);
QString MESSAGE_UEBERSICHT_WINDOWSCALING = QString::fromUtf8(k_MESSAGE_UEBERSICHT_WINDOWSCALING);
QString MESSAGE_UEBERSICHT_SACK = QString::fromUtf8(k_MESSAGE_UEBERSICHT_SACK);
QString MESSAGE_UEBERSICHT_MTUPROBING = QString::fromUtf8(k_MESSAGE_UEBERSICHT_MTUPROBING);
QString MESSAGE_UEBERSICHT_WINDOWSCALING_TEXT = QString::fromUtf8(k_MESSAGE_UEBERSICHT_WINDOWSCALING_TEXT);
QString MESSAGE_UEBERSICHT_SACK_TEXT = QString::fromUtf8(k_MESSAGE_UEBERSICHT_SACK_TEXT);
QString MESSAGE_UEBERSICHT_MTUPROBING_TEXT = QString::fromUtf8(k_MESSAGE_UEBERSICHT_MTUPROBING_TEXT);
QString MESSAGE_SYSTEM_DECIDES_MTU = QString::fromUtf8(k_MESSAGE_SYSTEM_DECIDES_MTU);
QString MESSAGE_SYSTEM_DECIDES_RWIN = QString::fromUtf8(k_MESSAGE_SYSTEM_DECIDES_RWIN);
QString MESSAGE_SYSTEM_DECIDES_TTL = QString::fromUtf8(k_MESSAGE_SYSTEM_DECIDES_TTL);
QString MESSAGE_BACKUP_SYSTEM = QString::fromUtf8(k_MESSAGE_BACKUP_SYSTEM);
QString MESSAGE_BACKUP_RESTORE = QString::fromUtf8(k_MESSAGE_BACKUP_RESTORE);
QString MESSAGE_BACKUPS_TITLE = QString::fromUtf8(k_MESSAGE_BACKUPS_TITLE);
QString MESSAGE_BACKUPS_MENU = QString::fromUtf8(k_MESSAGE_BACKUPS_MENU);
QString MESSAGE_BACKUPS_DATE = QString::fromUtf8(k_MESSAGE_BACKUPS_DATE);
QString MESSAGE_BACKUPS_ACTION = QString::fromUtf8(k_MESSAGE_BACKUPS_ACTION);
QString MESSAGE_BACKUPS_CHANGED = QString::fromUtf8(k_MESSAGE_BACKUPS_CHANGED);
QString MESSAGE_BACKUPS_RESTORE = QString::fromUtf8(k_MESSAGE_BACKUPS_RESTORE);
QString MESSAGE_BACKUPS_CLOSE = QString::fromUtf8(k_MESSAGE_BACKUPS_CLOSE);
QString MESSAGE_BACKUPS_NONE = QString::fromUtf8(k_MESSAGE_BACKUPS_NONE);
QString MESSAGE_BACKUPS_ASK = QString::fromUtf8(k_MESSAGE_BACKUPS_ASK);
QString MESSAGE_BACKUPS_DONE = QString::fromUtf8(k_MESSAGE_BACKUPS_DONE);
QString MESSAGE_BACKUPS_FAILED = QString::fromUtf8(k_MESSAGE_BACKUPS_FAILED);
QString MESSAGE_BACKUP_LINK_REFUSED = QString::fromUtf8(k_MESSAGE_BACKUP_LINK_REFUSED);
QString MESSAGE_ABSENT = QString::fromUtf8(k_MESSAGE_ABSENT);
QString MESSAGE_FIREFOX_RUNNING = QString::fromUtf8(k_MESSAGE_FIREFOX_RUNNING);
QString MESSAGE_BACKUP_FIREFOX = QString::fromUtf8(k_MESSAGE_BACKUP_FIREFOX);
QString MESSAGE_BACKUP_FIREFOX_RESET = QString::fromUtf8(k_MESSAGE_BACKUP_FIREFOX_RESET);
QString MESSAGE_CLI_DESCRIPTION = QString::fromUtf8(k_MESSAGE_CLI_DESCRIPTION);
QString MESSAGE_CLI_OPT_HELP = QString::fromUtf8(k_MESSAGE_CLI_OPT_HELP);
QString MESSAGE_CLI_OPT_VERSION = QString::fromUtf8(k_MESSAGE_CLI_OPT_VERSION);
QString MESSAGE_CLI_OPT_MACHINE = QString::fromUtf8(k_MESSAGE_CLI_OPT_MACHINE);
QString MESSAGE_CLI_VALUE_FOLDER = QString::fromUtf8(k_MESSAGE_CLI_VALUE_FOLDER);
QString MESSAGE_CLI_OPT_THIS_COMPUTER = QString::fromUtf8(k_MESSAGE_CLI_OPT_THIS_COMPUTER);
QString MESSAGE_CLI_OPT_LIST_PROFILES = QString::fromUtf8(k_MESSAGE_CLI_OPT_LIST_PROFILES);
QString MESSAGE_CLI_OPT_APPLY_PROFILE = QString::fromUtf8(k_MESSAGE_CLI_OPT_APPLY_PROFILE);
QString MESSAGE_CLI_VALUE_PROFILE = QString::fromUtf8(k_MESSAGE_CLI_VALUE_PROFILE);
QString MESSAGE_CLI_OPT_ADAPTER = QString::fromUtf8(k_MESSAGE_CLI_OPT_ADAPTER);
QString MESSAGE_CLI_VALUE_ADAPTER = QString::fromUtf8(k_MESSAGE_CLI_VALUE_ADAPTER);
QString MESSAGE_CLI_OPT_DRY_RUN = QString::fromUtf8(k_MESSAGE_CLI_OPT_DRY_RUN);
QString MESSAGE_CLI_OPT_CHECK_HOSTS = QString::fromUtf8(k_MESSAGE_CLI_OPT_CHECK_HOSTS);
QString MESSAGE_CLI_OPT_CLEAN = QString::fromUtf8(k_MESSAGE_CLI_OPT_CLEAN);
QString MESSAGE_CLI_VALUE_KINDS = QString::fromUtf8(k_MESSAGE_CLI_VALUE_KINDS);
QString MESSAGE_CLI_OPT_BROWSER = QString::fromUtf8(k_MESSAGE_CLI_OPT_BROWSER);
QString MESSAGE_CLI_VALUE_BROWSERS = QString::fromUtf8(k_MESSAGE_CLI_VALUE_BROWSERS);
QString MESSAGE_CLI_OPT_PREVIEW = QString::fromUtf8(k_MESSAGE_CLI_OPT_PREVIEW);
QString MESSAGE_CLI_OPT_MEASURE_MTU = QString::fromUtf8(k_MESSAGE_CLI_OPT_MEASURE_MTU);
QString MESSAGE_CLI_VALUE_HOST = QString::fromUtf8(k_MESSAGE_CLI_VALUE_HOST);
QString MESSAGE_CLI_OPT_TTL = QString::fromUtf8(k_MESSAGE_CLI_OPT_TTL);
QString MESSAGE_CLI_VALUE_NUMBER = QString::fromUtf8(k_MESSAGE_CLI_VALUE_NUMBER);
QString MESSAGE_CLI_ONE_COMMAND = QString::fromUtf8(k_MESSAGE_CLI_ONE_COMMAND);
QString MESSAGE_CLI_OPTION_NEEDS = QString::fromUtf8(k_MESSAGE_CLI_OPTION_NEEDS);
QString MESSAGE_CLI_OPTION_TWICE = QString::fromUtf8(k_MESSAGE_CLI_OPTION_TWICE);
QString MESSAGE_CLI_ARGUMENT_UNEXPECTED = QString::fromUtf8(k_MESSAGE_CLI_ARGUMENT_UNEXPECTED);
QString MESSAGE_CLI_UNKNOWN_PROFILE = QString::fromUtf8(k_MESSAGE_CLI_UNKNOWN_PROFILE);
QString MESSAGE_CLI_UNKNOWN_ADAPTER = QString::fromUtf8(k_MESSAGE_CLI_UNKNOWN_ADAPTER);
QString MESSAGE_CLI_UNKNOWN_KIND = QString::fromUtf8(k_MESSAGE_CLI_UNKNOWN_KIND);
QString MESSAGE_CLI_UNKNOWN_BROWSER = QString::fromUtf8(k_MESSAGE_CLI_UNKNOWN_BROWSER);
QString MESSAGE_CLI_BAD_TTL = QString::fromUtf8(k_MESSAGE_CLI_BAD_TTL);
QString MESSAGE_CLI_ADAPTER = QString::fromUtf8(k_MESSAGE_CLI_ADAPTER);
QString MESSAGE_CLI_HOSTS_FILE = QString::fromUtf8(k_MESSAGE_CLI_HOSTS_FILE);
QString MESSAGE_CLI_HOSTS_COUNTS = QString::fromUtf8(k_MESSAGE_CLI_HOSTS_COUNTS);
QString MESSAGE_CLI_HOSTS_FILTER = QString::fromUtf8(k_MESSAGE_CLI_HOSTS_FILTER);
QString MESSAGE_CLI_HOSTS_STANDARD = QString::fromUtf8(k_MESSAGE_CLI_HOSTS_STANDARD);
QString MESSAGE_CLI_HOSTS_REDIRECT = QString::fromUtf8(k_MESSAGE_CLI_HOSTS_REDIRECT);
QString MESSAGE_CLI_KIND_CACHE = QString::fromUtf8(k_MESSAGE_CLI_KIND_CACHE);
QString MESSAGE_CLI_KIND_COOKIES = QString::fromUtf8(k_MESSAGE_CLI_KIND_COOKIES);
QString MESSAGE_CLI_KIND_HISTORY = QString::fromUtf8(k_MESSAGE_CLI_KIND_HISTORY);
QString MESSAGE_CLI_CLEAN_FOUND = QString::fromUtf8(k_MESSAGE_CLI_CLEAN_FOUND);
QString MESSAGE_CLI_CLEAN_SKIPPED = QString::fromUtf8(k_MESSAGE_CLI_CLEAN_SKIPPED);
QString MESSAGE_IC_BROWSER_RUNNING = QString::fromUtf8(k_MESSAGE_IC_BROWSER_RUNNING);
QString MESSAGE_IC_DATABASE_LOCKED = QString::fromUtf8(k_MESSAGE_IC_DATABASE_LOCKED);
QString MESSAGE_IC_DATABASE_DAMAGED = QString::fromUtf8(k_MESSAGE_IC_DATABASE_DAMAGED);
QString MESSAGE_IC_DATABASE_FAILED = QString::fromUtf8(k_MESSAGE_IC_DATABASE_FAILED);
QString MESSAGE_BACKUP_CLEANER = QString::fromUtf8(k_MESSAGE_BACKUP_CLEANER);
QString MESSAGE_IC_KEEPCOOKIES_ALL = QString::fromUtf8(k_MESSAGE_IC_KEEPCOOKIES_ALL);
QString MESSAGE_IC_POPUP_KEEP = QString::fromUtf8(k_MESSAGE_IC_POPUP_KEEP);
QString MESSAGE_IC_SURESAFECOOKIE_ALL = QString::fromUtf8(k_MESSAGE_IC_SURESAFECOOKIE_ALL);
// From here on, the order of the globals departs from the order of their arrays. Only the place of
// MESSAGE_REGISTRY_BUSY matters, as noted below.
QString MESSAGE_IC_KEEPINFO_ALL = QString::fromUtf8(k_MESSAGE_IC_KEEPINFO_ALL);
QString MESSAGE_HV_CANT_DELETE_THIS_COMPUTER = QString::fromUtf8(k_MESSAGE_HV_CANT_DELETE_THIS_COMPUTER);
QString MESSAGE_HV_REALLY_DELETE_THIS_COMPUTER = QString::fromUtf8(k_MESSAGE_HV_REALLY_DELETE_THIS_COMPUTER);
QString MESSAGE_HV_OVERWRITEN_THIS_COMPUTER = QString::fromUtf8(k_MESSAGE_HV_OVERWRITEN_THIS_COMPUTER);
QString MESSAGE_HV_HOSTSFILE_LINK = QString::fromUtf8(k_MESSAGE_HV_HOSTSFILE_LINK);
QString MESSAGE_BACKUP_HOSTS_REMOVE = QString::fromUtf8(k_MESSAGE_BACKUP_HOSTS_REMOVE);
QString MESSAGE_BACKUP_HOSTS_RESTORE = QString::fromUtf8(k_MESSAGE_BACKUP_HOSTS_RESTORE);
QString MESSAGE_MESSUNG_PINGTIMEOUTFINAL = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGTIMEOUTFINAL);
QString MESSAGE_MESSUNG_PINGSILENTABOVE = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGSILENTABOVE);
QString MESSAGE_MESSUNG_PINGJUMBO = QString::fromUtf8(k_MESSAGE_MESSUNG_PINGJUMBO);
QString MESSAGE_AUTOMTU_ASKCLOSE = QString::fromUtf8(k_MESSAGE_AUTOMTU_ASKCLOSE);
QString MESSAGE_AUTO_DONE_ONE = QString::fromUtf8(k_MESSAGE_AUTO_DONE_ONE);
QString MESSAGE_AUTOMTU_LOG = QString::fromUtf8(k_MESSAGE_AUTOMTU_LOG);
QString MESSAGE_CHOOSE_FOLDER = QString::fromUtf8(k_MESSAGE_CHOOSE_FOLDER);
QString MESSAGE_CHOOSE_FILE = QString::fromUtf8(k_MESSAGE_CHOOSE_FILE);
QString MESSAGE_ACCESSIBLE_DEFAULT = QString::fromUtf8(k_MESSAGE_ACCESSIBLE_DEFAULT);
QString MESSAGE_HV_HOSTSFILE_MISSING = QString::fromUtf8(k_MESSAGE_HV_HOSTSFILE_MISSING);
QString MESSAGE_HV_HOSTSFILE_REFUSED = QString::fromUtf8(k_MESSAGE_HV_HOSTSFILE_REFUSED);
QString MESSAGE_HV_PANEL_NONE = QString::fromUtf8(k_MESSAGE_HV_PANEL_NONE);
QString MESSAGE_IC_PANEL_SEARCHED_ONE = QString::fromUtf8(k_MESSAGE_IC_PANEL_SEARCHED_ONE);
QString MESSAGE_IC_PANEL_DELETED_ONE = QString::fromUtf8(k_MESSAGE_IC_PANEL_DELETED_ONE);
QString MESSAGE_CLI_CLEAN_FOUND_ONE = QString::fromUtf8(k_MESSAGE_CLI_CLEAN_FOUND_ONE);
QString MESSAGE_CLI_HOSTS_COUNTS_1 = QString::fromUtf8(k_MESSAGE_CLI_HOSTS_COUNTS_1);
QString MESSAGE_CLI_HOSTS_COUNTS_1_ONE = QString::fromUtf8(k_MESSAGE_CLI_HOSTS_COUNTS_1_ONE);
QString MESSAGE_CLI_HOSTS_COUNTS_2 = QString::fromUtf8(k_MESSAGE_CLI_HOSTS_COUNTS_2);
QString MESSAGE_CLI_HOSTS_COUNTS_2_ONE = QString::fromUtf8(k_MESSAGE_CLI_HOSTS_COUNTS_2_ONE);
QString MESSAGE_CLI_HOSTS_COUNTS_3 = QString::fromUtf8(k_MESSAGE_CLI_HOSTS_COUNTS_3);
QString MESSAGE_CLI_HOSTS_COUNTS_3_ONE = QString::fromUtf8(k_MESSAGE_CLI_HOSTS_COUNTS_3_ONE);
QString MESSAGE_IC_FOUNDXXX_1 = QString::fromUtf8(k_MESSAGE_IC_FOUNDXXX_1);
QString MESSAGE_IC_FOUNDXXX_1_ONE = QString::fromUtf8(k_MESSAGE_IC_FOUNDXXX_1_ONE);
QString MESSAGE_IC_FOUNDXXX_3 = QString::fromUtf8(k_MESSAGE_IC_FOUNDXXX_3);
QString MESSAGE_IC_FOUNDXXX_3_ONE = QString::fromUtf8(k_MESSAGE_IC_FOUNDXXX_3_ONE);
QString MESSAGE_IC_DELETEDNOTALL_1 = QString::fromUtf8(k_MESSAGE_IC_DELETEDNOTALL_1);
QString MESSAGE_IC_DELETEDNOTALL_1_ONE = QString::fromUtf8(k_MESSAGE_IC_DELETEDNOTALL_1_ONE);
QString MESSAGE_IC_DELETEDNOTALL_2 = QString::fromUtf8(k_MESSAGE_IC_DELETEDNOTALL_2);
QString MESSAGE_IC_DELETEDNOTALL_2_ONE = QString::fromUtf8(k_MESSAGE_IC_DELETEDNOTALL_2_ONE);
QString MESSAGE_IC_DELETEDNOTALL_3 = QString::fromUtf8(k_MESSAGE_IC_DELETEDNOTALL_3);
QString MESSAGE_IC_DELETEDNOTALL_3_ONE = QString::fromUtf8(k_MESSAGE_IC_DELETEDNOTALL_3_ONE);
QString MESSAGE_HV_WARN_ITEM_NAME = QString::fromUtf8(k_MESSAGE_HV_WARN_ITEM_NAME);
QString MESSAGE_HV_WARN_ITEM_CONFLICT = QString::fromUtf8(k_MESSAGE_HV_WARN_ITEM_CONFLICT);
QString MESSAGE_HV_WARN_ITEM_DUPLICATE = QString::fromUtf8(k_MESSAGE_HV_WARN_ITEM_DUPLICATE);
QString MESSAGE_HV_WARN_MORE = QString::fromUtf8(k_MESSAGE_HV_WARN_MORE);
QString MESSAGE_HV_WARNINGS = QString::fromUtf8(k_MESSAGE_HV_WARNINGS);
QString MESSAGE_HV_CATEGORY_BANK = QString::fromUtf8(k_MESSAGE_HV_CATEGORY_BANK);
QString MESSAGE_HV_CATEGORY_SYSTEM_UPDATE = QString::fromUtf8(k_MESSAGE_HV_CATEGORY_SYSTEM_UPDATE);
QString MESSAGE_HV_CATEGORY_BROWSER_UPDATE = QString::fromUtf8(k_MESSAGE_HV_CATEGORY_BROWSER_UPDATE);
QString MESSAGE_HV_CATEGORY_SECURITY = QString::fromUtf8(k_MESSAGE_HV_CATEGORY_SECURITY);
QString MESSAGE_HV_CATEGORY_SEARCH = QString::fromUtf8(k_MESSAGE_HV_CATEGORY_SEARCH);
QString MESSAGE_HV_CATEGORY_MAIL = QString::fromUtf8(k_MESSAGE_HV_CATEGORY_MAIL);
QString MESSAGE_HV_CATEGORY_OTHER = QString::fromUtf8(k_MESSAGE_HV_CATEGORY_OTHER);
QString MESSAGE_FIREFOX_FILE_NOT_WRITTEN = QString::fromUtf8(k_MESSAGE_FIREFOX_FILE_NOT_WRITTEN);
QString MESSAGE_FILE_ACCESS_DENIED = QString::fromUtf8(k_MESSAGE_FILE_ACCESS_DENIED);
QString MESSAGE_FILE_DRIVE_READONLY = QString::fromUtf8(k_MESSAGE_FILE_DRIVE_READONLY);
QString MESSAGE_HV_OVERWRITE_BUTTON_THIS_COMPUTER = QString::fromUtf8(k_MESSAGE_HV_OVERWRITE_BUTTON_THIS_COMPUTER);
QString MESSAGE_HV_REALLY_OVERWRITE_THIS_COMPUTER = QString::fromUtf8(k_MESSAGE_HV_REALLY_OVERWRITE_THIS_COMPUTER);
QString MESSAGE_HV_OVERWRITE_FAILED_THIS_COMPUTER = QString::fromUtf8(k_MESSAGE_HV_OVERWRITE_FAILED_THIS_COMPUTER);
QString MESSAGEHTML_HV_INTRO_THIS_COMPUTER = QString::fromUtf8(k_MESSAGEHTML_HV_INTRO_THIS_COMPUTER);
// Must stay above the registration that follows. Dynamic initialisation within one file runs in
// written order, so only from this point is the QString at this address constructed when the
// registry module receives it.
QString MESSAGE_REGISTRY_BUSY = QString::fromUtf8(k_MESSAGE_REGISTRY_BUSY);
// The registry module lies below this table; it raises its busy error in these words.
[[maybe_unused]] static const bool registryBusyMessageKnown = (tarn_REG::SetRegistryBusyMessage(&MESSAGE_REGISTRY_BUSY), true);
// These globals come after the registration; their position only decides when, within this file,
// each one is built.
QString MESSAGEHTML_HV_WARN_LARGE = QString::fromUtf8(k_MESSAGEHTML_HV_WARN_LARGE);
QString MESSAGEHTML_HV_WARN_DUPLICATES = QString::fromUtf8(k_MESSAGEHTML_HV_WARN_DUPLICATES);
QString MESSAGEHTML_HV_WARN_CONFLICTS = QString::fromUtf8(k_MESSAGEHTML_HV_WARN_CONFLICTS);
QString MESSAGEHTML_HV_WARN_BLOCKED = QString::fromUtf8(k_MESSAGEHTML_HV_WARN_BLOCKED);
QString MESSAGEHTML_HV_WARN_DANGEROUS = QString::fromUtf8(k_MESSAGEHTML_HV_WARN_DANGEROUS);
QString MESSAGEHTML_HV_ANALYSE_DETAILS_2_ONE = QString::fromUtf8(k_MESSAGEHTML_HV_ANALYSE_DETAILS_2_ONE);
QString MESSAGEHTML_HV_ANALYSE_DETAILS_2 = QString::fromUtf8(k_MESSAGEHTML_HV_ANALYSE_DETAILS_2);
QString MESSAGEHTML_HV_ANALYSE_DETAILS_1_ONE = QString::fromUtf8(k_MESSAGEHTML_HV_ANALYSE_DETAILS_1_ONE);
QString MESSAGEHTML_HV_ANALYSE_DETAILS_1 = QString::fromUtf8(k_MESSAGEHTML_HV_ANALYSE_DETAILS_1);
QString MESSAGEHTML_HV_ANALYSE_REDIRECTS_THIS_COMPUTER = QString::fromUtf8(k_MESSAGEHTML_HV_ANALYSE_REDIRECTS_THIS_COMPUTER);
QString MESSAGEHTML_HV_ANALYSE_WARN_THIS_COMPUTER = QString::fromUtf8(k_MESSAGEHTML_HV_ANALYSE_WARN_THIS_COMPUTER);
QString MESSAGEHTML_HV_ANALYSE_OK_THIS_COMPUTER = QString::fromUtf8(k_MESSAGEHTML_HV_ANALYSE_OK_THIS_COMPUTER);
QString MESSAGEHTML_HV_DESC_DEFAULTFILTER_THIS_COMPUTER = QString::fromUtf8(k_MESSAGEHTML_HV_DESC_DEFAULTFILTER_THIS_COMPUTER);

// Built once, on the first call, as a function-local static. C++ makes that first construction
// thread-safe, and the returned reference stays valid to the end of the program. Rows hold the
// addresses of the globals, not copies, so writing through a row's text pointer changes the global
// itself.
const QList<MessageEntry>& MessageTable()
{
    // Row order follows the declarations, not the order of the globals above. The key strings are
    // written out apart from the variable names, so renaming a global leaves its key as it is.
    static const QList<MessageEntry> table = {
        {"MESSAGE_TRANSLATOR_NAME", &MESSAGE_TRANSLATOR_NAME, k_MESSAGE_TRANSLATOR_NAME},
        {"MESSAGE_TRANSLATOR_EMAIL", &MESSAGE_TRANSLATOR_EMAIL, k_MESSAGE_TRANSLATOR_EMAIL},
        {"MESSAGE_BETAVERSION", &MESSAGE_BETAVERSION, k_MESSAGE_BETAVERSION},
        {"MESSAGE_NEEDAPPRESTART", &MESSAGE_NEEDAPPRESTART, k_MESSAGE_NEEDAPPRESTART},
        {"MESSAGE_YES", &MESSAGE_YES, k_MESSAGE_YES},
        {"MESSAGE_NO", &MESSAGE_NO, k_MESSAGE_NO},
        {"MESSAGE_ACTIVE", &MESSAGE_ACTIVE, k_MESSAGE_ACTIVE},
        {"MESSAGE_DEACTIVE", &MESSAGE_DEACTIVE, k_MESSAGE_DEACTIVE},
        {"MESSAGE_OK", &MESSAGE_OK, k_MESSAGE_OK},
        {"MESSAGE_HELP", &MESSAGE_HELP, k_MESSAGE_HELP},
        {"MESSAGE_FOLDER", &MESSAGE_FOLDER, k_MESSAGE_FOLDER},
        {"MESSAGE_NOMEDIA", &MESSAGE_NOMEDIA, k_MESSAGE_NOMEDIA},
        {"MESSAGE_VERSION", &MESSAGE_VERSION, k_MESSAGE_VERSION},
        {"MESSAGE_ABOUTTHISSOFTWARE", &MESSAGE_ABOUTTHISSOFTWARE, k_MESSAGE_ABOUTTHISSOFTWARE},
        {"MESSAGE_ABORTED", &MESSAGE_ABORTED, k_MESSAGE_ABORTED},
        {"MESSAGE_NOTENOUGH_FREEDISKSPACE", &MESSAGE_NOTENOUGH_FREEDISKSPACE,
         k_MESSAGE_NOTENOUGH_FREEDISKSPACE},
        {"MESSAGE_MODULE_XPONLY", &MESSAGE_MODULE_XPONLY, k_MESSAGE_MODULE_XPONLY},
        {"MESSAGE_MODULE_NOTYOUROS", &MESSAGE_MODULE_NOTYOUROS, k_MESSAGE_MODULE_NOTYOUROS},
        {"MESSAGE_MODULE_NOTYOUROS_UPDATE", &MESSAGE_MODULE_NOTYOUROS_UPDATE,
         k_MESSAGE_MODULE_NOTYOUROS_UPDATE},
        {"MESSAGE_HEADER_TAB1", &MESSAGE_HEADER_TAB1, k_MESSAGE_HEADER_TAB1},
        {"MESSAGE_HEADER_TAB2", &MESSAGE_HEADER_TAB2, k_MESSAGE_HEADER_TAB2},
        {"MESSAGE_HEADER_TAB3", &MESSAGE_HEADER_TAB3, k_MESSAGE_HEADER_TAB3},
        {"MESSAGE_HEADER_TAB4", &MESSAGE_HEADER_TAB4, k_MESSAGE_HEADER_TAB4},
        {"MESSAGE_HEADER_TAB5", &MESSAGE_HEADER_TAB5, k_MESSAGE_HEADER_TAB5},
        {"MESSAGE_HEADER_TAB6", &MESSAGE_HEADER_TAB6, k_MESSAGE_HEADER_TAB6},
        {"MESSAGE_ALL_ADAPTERS", &MESSAGE_ALL_ADAPTERS, k_MESSAGE_ALL_ADAPTERS},
        {"MESSAGE_AUTO_TYP_ANALOG", &MESSAGE_AUTO_TYP_ANALOG, k_MESSAGE_AUTO_TYP_ANALOG},
        {"MESSAGE_AUTO_TYP_ISDN", &MESSAGE_AUTO_TYP_ISDN, k_MESSAGE_AUTO_TYP_ISDN},
        {"MESSAGE_AUTO_TYP_WLAN", &MESSAGE_AUTO_TYP_WLAN, k_MESSAGE_AUTO_TYP_WLAN},
        {"MESSAGE_AUTO_TYP_DSL768", &MESSAGE_AUTO_TYP_DSL768, k_MESSAGE_AUTO_TYP_DSL768},
        {"MESSAGE_AUTO_TYP_DSL1000", &MESSAGE_AUTO_TYP_DSL1000, k_MESSAGE_AUTO_TYP_DSL1000},
        {"MESSAGE_AUTO_TYP_DSL2000", &MESSAGE_AUTO_TYP_DSL2000, k_MESSAGE_AUTO_TYP_DSL2000},
        {"MESSAGE_AUTO_TYP_DSL4000", &MESSAGE_AUTO_TYP_DSL4000, k_MESSAGE_AUTO_TYP_DSL4000},
        {"MESSAGE_AUTO_TYP_DSL6000", &MESSAGE_AUTO_TYP_DSL6000, k_MESSAGE_AUTO_TYP_DSL6000},
        {"MESSAGE_AUTO_TYP_DSL12000", &MESSAGE_AUTO_TYP_DSL12000, k_MESSAGE_AUTO_TYP_DSL12000},
        {"MESSAGE_AUTO_TYP_DSL16000", &MESSAGE_AUTO_TYP_DSL16000, k_MESSAGE_AUTO_TYP_DSL16000},
        {"MESSAGE_AUTO_TYP_LAN", &MESSAGE_AUTO_TYP_LAN, k_MESSAGE_AUTO_TYP_LAN},
        {"MESSAGE_ASK_SURETOAPPLY", &MESSAGE_ASK_SURETOAPPLY, k_MESSAGE_ASK_SURETOAPPLY},
        {"MESSAGE_NEED_REBOOT", &MESSAGE_NEED_REBOOT, k_MESSAGE_NEED_REBOOT},
        {"MESSAGE_ASK_SUREAUTO", &MESSAGE_ASK_SUREAUTO, k_MESSAGE_ASK_SUREAUTO},
        {"MESSAGE_AUTO_NOTHINGDONE", &MESSAGE_AUTO_NOTHINGDONE, k_MESSAGE_AUTO_NOTHINGDONE},
        {"MESSAGE_AUTO_DONE", &MESSAGE_AUTO_DONE, k_MESSAGE_AUTO_DONE},
        {"MESSAGE_UEBERSICHT_QOS_TEXT", &MESSAGE_UEBERSICHT_QOS_TEXT, k_MESSAGE_UEBERSICHT_QOS_TEXT},
        {"MESSAGE_UEBERSICHT_ADMIN_TEXT", &MESSAGE_UEBERSICHT_ADMIN_TEXT, k_MESSAGE_UEBERSICHT_ADMIN_TEXT},
        {"MESSAGE_UEBERSICHT_ALEXA_TEXT", &MESSAGE_UEBERSICHT_ALEXA_TEXT, k_MESSAGE_UEBERSICHT_ALEXA_TEXT},
        {"MESSAGE_AUTOMTU_CLICKME", &MESSAGE_AUTOMTU_CLICKME, k_MESSAGE_AUTOMTU_CLICKME},
        {"MESSAGE_ASK_SURETORESET", &MESSAGE_ASK_SURETORESET, k_MESSAGE_ASK_SURETORESET},
        {"MESSAGE_NEED_BROWSERRESTART", &MESSAGE_NEED_BROWSERRESTART, k_MESSAGE_NEED_BROWSERRESTART},
        {"MESSAGE_FIREFOX_FILE_UNREADABLE", &MESSAGE_FIREFOX_FILE_UNREADABLE,
         k_MESSAGE_FIREFOX_FILE_UNREADABLE},
        {"MESSAGE_FIREFOX_FILE_LINKED", &MESSAGE_FIREFOX_FILE_LINKED, k_MESSAGE_FIREFOX_FILE_LINKED},
        {"MESSAGE_FIREFOX_PROFILE_REFUSED", &MESSAGE_FIREFOX_PROFILE_REFUSED, k_MESSAGE_FIREFOX_PROFILE_REFUSED},
        {"MESSAGE_HV_EXBAR1", &MESSAGE_HV_EXBAR1, k_MESSAGE_HV_EXBAR1},
        {"MESSAGE_HV_EXBAR2", &MESSAGE_HV_EXBAR2, k_MESSAGE_HV_EXBAR2},
        {"MESSAGE_HV_EXBAR3", &MESSAGE_HV_EXBAR3, k_MESSAGE_HV_EXBAR3},
        {"MESSAGE_HV_EXBAR4", &MESSAGE_HV_EXBAR4, k_MESSAGE_HV_EXBAR4},
        {"MESSAGE_HV_EXBAR5", &MESSAGE_HV_EXBAR5, k_MESSAGE_HV_EXBAR5},
        {"MESSAGE_HV_ADVTABSET1", &MESSAGE_HV_ADVTABSET1, k_MESSAGE_HV_ADVTABSET1},
        {"MESSAGE_HV_ADVTABSET2", &MESSAGE_HV_ADVTABSET2, k_MESSAGE_HV_ADVTABSET2},
        {"MESSAGE_HV_ADVTABSET3", &MESSAGE_HV_ADVTABSET3, k_MESSAGE_HV_ADVTABSET3},
        {"MESSAGE_HV_PANEL1", &MESSAGE_HV_PANEL1, k_MESSAGE_HV_PANEL1},
        {"MESSAGE_HV_PANEL2", &MESSAGE_HV_PANEL2, k_MESSAGE_HV_PANEL2},
        {"MESSAGE_HV_PANEL3", &MESSAGE_HV_PANEL3, k_MESSAGE_HV_PANEL3},
        {"MESSAGEHTML_HV_DESC_COMMENT", &MESSAGEHTML_HV_DESC_COMMENT, k_MESSAGEHTML_HV_DESC_COMMENT},
        {"MESSAGEHTML_HV_DESC_DEFAULTFILTER", &MESSAGEHTML_HV_DESC_DEFAULTFILTER,
         k_MESSAGEHTML_HV_DESC_DEFAULTFILTER},
        {"MESSAGEHTML_HV_DESC_FITLER", &MESSAGEHTML_HV_DESC_FITLER, k_MESSAGEHTML_HV_DESC_FITLER},
        {"MESSAGEHTML_HV_DESC_REDIRECT", &MESSAGEHTML_HV_DESC_REDIRECT, k_MESSAGEHTML_HV_DESC_REDIRECT},
        {"MESSAGE_HV_REALLY_OVERWRITE", &MESSAGE_HV_REALLY_OVERWRITE, k_MESSAGE_HV_REALLY_OVERWRITE},
        {"MESSAGE_HV_OVERWRITEN", &MESSAGE_HV_OVERWRITEN, k_MESSAGE_HV_OVERWRITEN},
        {"MESSAGEHTML_HV_ANALYSE_OK", &MESSAGEHTML_HV_ANALYSE_OK, k_MESSAGEHTML_HV_ANALYSE_OK},
        {"MESSAGEHTML_HV_ANALYSE_WARN", &MESSAGEHTML_HV_ANALYSE_WARN, k_MESSAGEHTML_HV_ANALYSE_WARN},
        {"MESSAGEHTML_HV_ANALYSE_REDIRECTS", &MESSAGEHTML_HV_ANALYSE_REDIRECTS,
         k_MESSAGEHTML_HV_ANALYSE_REDIRECTS},
        {"MESSAGEHTML_HV_ANALYSE_DETAILS", &MESSAGEHTML_HV_ANALYSE_DETAILS, k_MESSAGEHTML_HV_ANALYSE_DETAILS},
        {"MESSAGE_HV_REALLY_DELETE", &MESSAGE_HV_REALLY_DELETE, k_MESSAGE_HV_REALLY_DELETE},
        {"MESSAGE_HV_CANT_DELETE", &MESSAGE_HV_CANT_DELETE, k_MESSAGE_HV_CANT_DELETE},
        {"MESSAGE_HV_HOSTSFILE_INUSE", &MESSAGE_HV_HOSTSFILE_INUSE, k_MESSAGE_HV_HOSTSFILE_INUSE},
        {"MESSAGE_HV_OVERWRITE_FAILED", &MESSAGE_HV_OVERWRITE_FAILED, k_MESSAGE_HV_OVERWRITE_FAILED},
        {"MESSAGE_IC_EXBAR1", &MESSAGE_IC_EXBAR1, k_MESSAGE_IC_EXBAR1},
        {"MESSAGE_IC_EXBAR2", &MESSAGE_IC_EXBAR2, k_MESSAGE_IC_EXBAR2},
        {"MESSAGE_IC_EXBAR999", &MESSAGE_IC_EXBAR999, k_MESSAGE_IC_EXBAR999},
        {"MESSAGE_IC_EXBAR3", &MESSAGE_IC_EXBAR3, k_MESSAGE_IC_EXBAR3},
        {"MESSAGE_IC_EXBAR4", &MESSAGE_IC_EXBAR4, k_MESSAGE_IC_EXBAR4},
        {"MESSAGE_IC_EXBAR5", &MESSAGE_IC_EXBAR5, k_MESSAGE_IC_EXBAR5},
        {"MESSAGE_IC_EXBAR6", &MESSAGE_IC_EXBAR6, k_MESSAGE_IC_EXBAR6},
        {"MESSAGE_IC_EXBAR7", &MESSAGE_IC_EXBAR7, k_MESSAGE_IC_EXBAR7},
        {"MESSAGE_IC_EXBAR8", &MESSAGE_IC_EXBAR8, k_MESSAGE_IC_EXBAR8},
        {"MESSAGE_IC_EXBAR9", &MESSAGE_IC_EXBAR9, k_MESSAGE_IC_EXBAR9},
        {"MESSAGE_IC_EXBAR10", &MESSAGE_IC_EXBAR10, k_MESSAGE_IC_EXBAR10},
        {"MESSAGE_IC_ADVTABSET1", &MESSAGE_IC_ADVTABSET1, k_MESSAGE_IC_ADVTABSET1},
        {"MESSAGE_IC_ADVTABSET2", &MESSAGE_IC_ADVTABSET2, k_MESSAGE_IC_ADVTABSET2},
        {"MESSAGE_IC_ADVTABSET3", &MESSAGE_IC_ADVTABSET3, k_MESSAGE_IC_ADVTABSET3},
        {"MESSAGE_IC_ADVTABSET4", &MESSAGE_IC_ADVTABSET4, k_MESSAGE_IC_ADVTABSET4},
        {"MESSAGE_IC_ADVTABSET5", &MESSAGE_IC_ADVTABSET5, k_MESSAGE_IC_ADVTABSET5},
        {"MESSAGE_IC_ADVTABSET6", &MESSAGE_IC_ADVTABSET6, k_MESSAGE_IC_ADVTABSET6},
        {"MESSAGE_IC_ADVTABSET7", &MESSAGE_IC_ADVTABSET7, k_MESSAGE_IC_ADVTABSET7},
        {"MESSAGE_IC_ADVTABSET8", &MESSAGE_IC_ADVTABSET8, k_MESSAGE_IC_ADVTABSET8},
        {"MESSAGE_IC_ADVTABSET9", &MESSAGE_IC_ADVTABSET9, k_MESSAGE_IC_ADVTABSET9},
        {"MESSAGE_IC_ADVTABSET10", &MESSAGE_IC_ADVTABSET10, k_MESSAGE_IC_ADVTABSET10},
        {"MESSAGE_IC_STATUS_CACHE", &MESSAGE_IC_STATUS_CACHE, k_MESSAGE_IC_STATUS_CACHE},
        {"MESSAGE_IC_STATUS_COOKIES", &MESSAGE_IC_STATUS_COOKIES, k_MESSAGE_IC_STATUS_COOKIES},
        {"MESSAGE_IC_STATUS_HISTORY", &MESSAGE_IC_STATUS_HISTORY, k_MESSAGE_IC_STATUS_HISTORY},
        {"MESSAGE_IC_ABORTED", &MESSAGE_IC_ABORTED, k_MESSAGE_IC_ABORTED},
        {"MESSAGE_IC_FOUNDXXX", &MESSAGE_IC_FOUNDXXX, k_MESSAGE_IC_FOUNDXXX},
        {"MESSAGE_IC_PANEL_NOSEARCH", &MESSAGE_IC_PANEL_NOSEARCH, k_MESSAGE_IC_PANEL_NOSEARCH},
        {"MESSAGE_IC_PANEL_SEARCHED", &MESSAGE_IC_PANEL_SEARCHED, k_MESSAGE_IC_PANEL_SEARCHED},
        {"MESSAGE_IC_PANEL_DELETED", &MESSAGE_IC_PANEL_DELETED, k_MESSAGE_IC_PANEL_DELETED},
        {"MESSAGE_IC_NOTHINGFOUND", &MESSAGE_IC_NOTHINGFOUND, k_MESSAGE_IC_NOTHINGFOUND},
        {"MESSAGE_IC_NOTHINTODELETE", &MESSAGE_IC_NOTHINTODELETE, k_MESSAGE_IC_NOTHINTODELETE},
        {"MESSAGE_IC_DELETEDALL", &MESSAGE_IC_DELETEDALL, k_MESSAGE_IC_DELETEDALL},
        {"MESSAGE_IC_DELETEDNOTALL", &MESSAGE_IC_DELETEDNOTALL, k_MESSAGE_IC_DELETEDNOTALL},
        {"MESSAGE_IC_SURESAFECOOKIE", &MESSAGE_IC_SURESAFECOOKIE, k_MESSAGE_IC_SURESAFECOOKIE},
        {"MESSAGE_MESSUNG_PINGING", &MESSAGE_MESSUNG_PINGING, k_MESSAGE_MESSUNG_PINGING},
        {"MESSAGE_MESSUNG_PINGREPLY", &MESSAGE_MESSUNG_PINGREPLY, k_MESSAGE_MESSUNG_PINGREPLY},
        {"MESSAGE_MESSUNG_PINGFAILED", &MESSAGE_MESSUNG_PINGFAILED, k_MESSAGE_MESSUNG_PINGFAILED},
        {"MESSAGE_MESSUNG_PINGTIMEOUT", &MESSAGE_MESSUNG_PINGTIMEOUT, k_MESSAGE_MESSUNG_PINGTIMEOUT},
        {"MESSAGE_MESSUNG_PINGERRORCODE", &MESSAGE_MESSUNG_PINGERRORCODE, k_MESSAGE_MESSUNG_PINGERRORCODE},
        {"MESSAGE_MESSUNG_PINGRESOLVING", &MESSAGE_MESSUNG_PINGRESOLVING, k_MESSAGE_MESSUNG_PINGRESOLVING},
        {"MESSAGE_MESSUNG_PINGRESOLVEFAILED", &MESSAGE_MESSUNG_PINGRESOLVEFAILED,
         k_MESSAGE_MESSUNG_PINGRESOLVEFAILED},
        {"MESSAGE_MESSUNG_PING40FAILED", &MESSAGE_MESSUNG_PING40FAILED, k_MESSAGE_MESSUNG_PING40FAILED},
        {"MESSAGE_MESSUNG_PINGALLDONE", &MESSAGE_MESSUNG_PINGALLDONE, k_MESSAGE_MESSUNG_PINGALLDONE},
        {"MESSAGE_MESSUNG_PINGABORTED", &MESSAGE_MESSUNG_PINGABORTED, k_MESSAGE_MESSUNG_PINGABORTED},
        {"MESSAGE_MESSUNG_PINGDONE1", &MESSAGE_MESSUNG_PINGDONE1, k_MESSAGE_MESSUNG_PINGDONE1},
        {"MESSAGE_MESSUNG_PINGDONE2", &MESSAGE_MESSUNG_PINGDONE2, k_MESSAGE_MESSUNG_PINGDONE2},
        {"MESSAGE_ASK_SURETORESETAUTO", &MESSAGE_ASK_SURETORESETAUTO, k_MESSAGE_ASK_SURETORESETAUTO},
        {"MESSAGE_NOT_ON_THIS_COMPUTER", &MESSAGE_NOT_ON_THIS_COMPUTER, k_MESSAGE_NOT_ON_THIS_COMPUTER},
        {"MESSAGE_NEED_ROOT", &MESSAGE_NEED_ROOT, k_MESSAGE_NEED_ROOT},
        {"MESSAGE_SYSTEM_AUTH_CANCELLED", &MESSAGE_SYSTEM_AUTH_CANCELLED, k_MESSAGE_SYSTEM_AUTH_CANCELLED},
        {"MESSAGE_SYSTEM_NOT_AUTHORIZED", &MESSAGE_SYSTEM_NOT_AUTHORIZED, k_MESSAGE_SYSTEM_NOT_AUTHORIZED},
        {"MESSAGE_SYSTEM_HELPER_FAILED", &MESSAGE_SYSTEM_HELPER_FAILED, k_MESSAGE_SYSTEM_HELPER_FAILED},
        {"MESSAGE_SYSTEM_CHANGE_FAILED", &MESSAGE_SYSTEM_CHANGE_FAILED, k_MESSAGE_SYSTEM_CHANGE_FAILED},
        {"MESSAGE_SYSTEM_CHANGE_UNDONE", &MESSAGE_SYSTEM_CHANGE_UNDONE, k_MESSAGE_SYSTEM_CHANGE_UNDONE},
        {"MESSAGE_SYSTEM_REASON_READONLY", &MESSAGE_SYSTEM_REASON_READONLY, k_MESSAGE_SYSTEM_REASON_READONLY},
        {"MESSAGE_SYSTEM_REASON_NO_INTERFACE", &MESSAGE_SYSTEM_REASON_NO_INTERFACE, k_MESSAGE_SYSTEM_REASON_NO_INTERFACE},
        {"MESSAGE_SYSTEM_REASON_VALUE", &MESSAGE_SYSTEM_REASON_VALUE, k_MESSAGE_SYSTEM_REASON_VALUE},
        {"MESSAGE_SYSTEM_REASON_DENIED", &MESSAGE_SYSTEM_REASON_DENIED, k_MESSAGE_SYSTEM_REASON_DENIED},
        {"MESSAGE_SYSTEM_NEXT_START", &MESSAGE_SYSTEM_NEXT_START, k_MESSAGE_SYSTEM_NEXT_START},
        {"MESSAGE_SYSTEM_REASON_NETWORKMANAGER", &MESSAGE_SYSTEM_REASON_NETWORKMANAGER, k_MESSAGE_SYSTEM_REASON_NETWORKMANAGER},
        {"MESSAGE_SYSTEM_MTU_NOT_KEPT", &MESSAGE_SYSTEM_MTU_NOT_KEPT, k_MESSAGE_SYSTEM_MTU_NOT_KEPT},
        {"MESSAGE_SYSTEM_MTU_NETWORKD", &MESSAGE_SYSTEM_MTU_NETWORKD, k_MESSAGE_SYSTEM_MTU_NETWORKD},
        {"MESSAGE_SYSTEM_OUT_OF_RANGE", &MESSAGE_SYSTEM_OUT_OF_RANGE, k_MESSAGE_SYSTEM_OUT_OF_RANGE},
        {"MESSAGE_APPLIED_LIVE", &MESSAGE_APPLIED_LIVE, k_MESSAGE_APPLIED_LIVE},
        {"MESSAGE_CHANGES_LIST", &MESSAGE_CHANGES_LIST, k_MESSAGE_CHANGES_LIST},
        {"MESSAGE_NO_CHANGES", &MESSAGE_NO_CHANGES, k_MESSAGE_NO_CHANGES},
        {"MESSAGE_TARGET_THIS_COMPUTER", &MESSAGE_TARGET_THIS_COMPUTER, k_MESSAGE_TARGET_THIS_COMPUTER},
        {"MESSAGE_TARGET_MACHINE", &MESSAGE_TARGET_MACHINE, k_MESSAGE_TARGET_MACHINE},
        {"MESSAGE_TARGET_LABEL", &MESSAGE_TARGET_LABEL, k_MESSAGE_TARGET_LABEL},
        {"MESSAGE_UEBERSICHT_WINDOWSCALING", &MESSAGE_UEBERSICHT_WINDOWSCALING, k_MESSAGE_UEBERSICHT_WINDOWSCALING},
        {"MESSAGE_UEBERSICHT_SACK", &MESSAGE_UEBERSICHT_SACK, k_MESSAGE_UEBERSICHT_SACK},
        {"MESSAGE_UEBERSICHT_MTUPROBING", &MESSAGE_UEBERSICHT_MTUPROBING, k_MESSAGE_UEBERSICHT_MTUPROBING},
        {"MESSAGE_UEBERSICHT_WINDOWSCALING_TEXT", &MESSAGE_UEBERSICHT_WINDOWSCALING_TEXT, k_MESSAGE_UEBERSICHT_WINDOWSCALING_TEXT},
        {"MESSAGE_UEBERSICHT_SACK_TEXT", &MESSAGE_UEBERSICHT_SACK_TEXT, k_MESSAGE_UEBERSICHT_SACK_TEXT},
        {"MESSAGE_UEBERSICHT_MTUPROBING_TEXT", &MESSAGE_UEBERSICHT_MTUPROBING_TEXT, k_MESSAGE_UEBERSICHT_MTUPROBING_TEXT},
        {"MESSAGE_SYSTEM_DECIDES_MTU", &MESSAGE_SYSTEM_DECIDES_MTU, k_MESSAGE_SYSTEM_DECIDES_MTU},
        {"MESSAGE_SYSTEM_DECIDES_RWIN", &MESSAGE_SYSTEM_DECIDES_RWIN, k_MESSAGE_SYSTEM_DECIDES_RWIN},
        {"MESSAGE_SYSTEM_DECIDES_TTL", &MESSAGE_SYSTEM_DECIDES_TTL, k_MESSAGE_SYSTEM_DECIDES_TTL},
        {"MESSAGE_BACKUP_SYSTEM", &MESSAGE_BACKUP_SYSTEM, k_MESSAGE_BACKUP_SYSTEM},
        {"MESSAGE_BACKUP_RESTORE", &MESSAGE_BACKUP_RESTORE, k_MESSAGE_BACKUP_RESTORE},
        {"MESSAGE_BACKUPS_TITLE", &MESSAGE_BACKUPS_TITLE, k_MESSAGE_BACKUPS_TITLE},
        {"MESSAGE_BACKUPS_MENU", &MESSAGE_BACKUPS_MENU, k_MESSAGE_BACKUPS_MENU},
        {"MESSAGE_BACKUPS_DATE", &MESSAGE_BACKUPS_DATE, k_MESSAGE_BACKUPS_DATE},
        {"MESSAGE_BACKUPS_ACTION", &MESSAGE_BACKUPS_ACTION, k_MESSAGE_BACKUPS_ACTION},
        {"MESSAGE_BACKUPS_CHANGED", &MESSAGE_BACKUPS_CHANGED, k_MESSAGE_BACKUPS_CHANGED},
        {"MESSAGE_BACKUPS_RESTORE", &MESSAGE_BACKUPS_RESTORE, k_MESSAGE_BACKUPS_RESTORE},
        {"MESSAGE_BACKUPS_CLOSE", &MESSAGE_BACKUPS_CLOSE, k_MESSAGE_BACKUPS_CLOSE},
        {"MESSAGE_BACKUPS_NONE", &MESSAGE_BACKUPS_NONE, k_MESSAGE_BACKUPS_NONE},
        {"MESSAGE_BACKUPS_ASK", &MESSAGE_BACKUPS_ASK, k_MESSAGE_BACKUPS_ASK},
        {"MESSAGE_BACKUPS_DONE", &MESSAGE_BACKUPS_DONE, k_MESSAGE_BACKUPS_DONE},
        {"MESSAGE_BACKUPS_FAILED", &MESSAGE_BACKUPS_FAILED, k_MESSAGE_BACKUPS_FAILED},
        {"MESSAGE_BACKUP_LINK_REFUSED", &MESSAGE_BACKUP_LINK_REFUSED, k_MESSAGE_BACKUP_LINK_REFUSED},
        {"MESSAGE_ABSENT", &MESSAGE_ABSENT, k_MESSAGE_ABSENT},
        {"MESSAGE_FIREFOX_RUNNING", &MESSAGE_FIREFOX_RUNNING, k_MESSAGE_FIREFOX_RUNNING},
        {"MESSAGE_BACKUP_FIREFOX", &MESSAGE_BACKUP_FIREFOX, k_MESSAGE_BACKUP_FIREFOX},
        {"MESSAGE_BACKUP_FIREFOX_RESET", &MESSAGE_BACKUP_FIREFOX_RESET, k_MESSAGE_BACKUP_FIREFOX_RESET},
        {"MESSAGE_CLI_DESCRIPTION", &MESSAGE_CLI_DESCRIPTION, k_MESSAGE_CLI_DESCRIPTION},
        {"MESSAGE_CLI_OPT_HELP", &MESSAGE_CLI_OPT_HELP, k_MESSAGE_CLI_OPT_HELP},
        {"MESSAGE_CLI_OPT_VERSION", &MESSAGE_CLI_OPT_VERSION, k_MESSAGE_CLI_OPT_VERSION},
        {"MESSAGE_CLI_OPT_MACHINE", &MESSAGE_CLI_OPT_MACHINE, k_MESSAGE_CLI_OPT_MACHINE},
        {"MESSAGE_CLI_VALUE_FOLDER", &MESSAGE_CLI_VALUE_FOLDER, k_MESSAGE_CLI_VALUE_FOLDER},
        {"MESSAGE_CLI_OPT_THIS_COMPUTER", &MESSAGE_CLI_OPT_THIS_COMPUTER, k_MESSAGE_CLI_OPT_THIS_COMPUTER},
        {"MESSAGE_CLI_OPT_LIST_PROFILES", &MESSAGE_CLI_OPT_LIST_PROFILES, k_MESSAGE_CLI_OPT_LIST_PROFILES},
        {"MESSAGE_CLI_OPT_APPLY_PROFILE", &MESSAGE_CLI_OPT_APPLY_PROFILE, k_MESSAGE_CLI_OPT_APPLY_PROFILE},
        {"MESSAGE_CLI_VALUE_PROFILE", &MESSAGE_CLI_VALUE_PROFILE, k_MESSAGE_CLI_VALUE_PROFILE},
        {"MESSAGE_CLI_OPT_ADAPTER", &MESSAGE_CLI_OPT_ADAPTER, k_MESSAGE_CLI_OPT_ADAPTER},
        {"MESSAGE_CLI_VALUE_ADAPTER", &MESSAGE_CLI_VALUE_ADAPTER, k_MESSAGE_CLI_VALUE_ADAPTER},
        {"MESSAGE_CLI_OPT_DRY_RUN", &MESSAGE_CLI_OPT_DRY_RUN, k_MESSAGE_CLI_OPT_DRY_RUN},
        {"MESSAGE_CLI_OPT_CHECK_HOSTS", &MESSAGE_CLI_OPT_CHECK_HOSTS, k_MESSAGE_CLI_OPT_CHECK_HOSTS},
        {"MESSAGE_CLI_OPT_CLEAN", &MESSAGE_CLI_OPT_CLEAN, k_MESSAGE_CLI_OPT_CLEAN},
        {"MESSAGE_CLI_VALUE_KINDS", &MESSAGE_CLI_VALUE_KINDS, k_MESSAGE_CLI_VALUE_KINDS},
        {"MESSAGE_CLI_OPT_BROWSER", &MESSAGE_CLI_OPT_BROWSER, k_MESSAGE_CLI_OPT_BROWSER},
        {"MESSAGE_CLI_VALUE_BROWSERS", &MESSAGE_CLI_VALUE_BROWSERS, k_MESSAGE_CLI_VALUE_BROWSERS},
        {"MESSAGE_CLI_OPT_PREVIEW", &MESSAGE_CLI_OPT_PREVIEW, k_MESSAGE_CLI_OPT_PREVIEW},
        {"MESSAGE_CLI_OPT_MEASURE_MTU", &MESSAGE_CLI_OPT_MEASURE_MTU, k_MESSAGE_CLI_OPT_MEASURE_MTU},
        {"MESSAGE_CLI_VALUE_HOST", &MESSAGE_CLI_VALUE_HOST, k_MESSAGE_CLI_VALUE_HOST},
        {"MESSAGE_CLI_OPT_TTL", &MESSAGE_CLI_OPT_TTL, k_MESSAGE_CLI_OPT_TTL},
        {"MESSAGE_CLI_VALUE_NUMBER", &MESSAGE_CLI_VALUE_NUMBER, k_MESSAGE_CLI_VALUE_NUMBER},
        {"MESSAGE_CLI_ONE_COMMAND", &MESSAGE_CLI_ONE_COMMAND, k_MESSAGE_CLI_ONE_COMMAND},
        {"MESSAGE_CLI_OPTION_NEEDS", &MESSAGE_CLI_OPTION_NEEDS, k_MESSAGE_CLI_OPTION_NEEDS},
        {"MESSAGE_CLI_OPTION_TWICE", &MESSAGE_CLI_OPTION_TWICE, k_MESSAGE_CLI_OPTION_TWICE},
        {"MESSAGE_CLI_ARGUMENT_UNEXPECTED", &MESSAGE_CLI_ARGUMENT_UNEXPECTED, k_MESSAGE_CLI_ARGUMENT_UNEXPECTED},
        {"MESSAGE_CLI_UNKNOWN_PROFILE", &MESSAGE_CLI_UNKNOWN_PROFILE, k_MESSAGE_CLI_UNKNOWN_PROFILE},
        {"MESSAGE_CLI_UNKNOWN_ADAPTER", &MESSAGE_CLI_UNKNOWN_ADAPTER, k_MESSAGE_CLI_UNKNOWN_ADAPTER},
        {"MESSAGE_CLI_UNKNOWN_KIND", &MESSAGE_CLI_UNKNOWN_KIND, k_MESSAGE_CLI_UNKNOWN_KIND},
        {"MESSAGE_CLI_UNKNOWN_BROWSER", &MESSAGE_CLI_UNKNOWN_BROWSER, k_MESSAGE_CLI_UNKNOWN_BROWSER},
        {"MESSAGE_CLI_BAD_TTL", &MESSAGE_CLI_BAD_TTL, k_MESSAGE_CLI_BAD_TTL},
        {"MESSAGE_CLI_ADAPTER", &MESSAGE_CLI_ADAPTER, k_MESSAGE_CLI_ADAPTER},
        {"MESSAGE_CLI_HOSTS_FILE", &MESSAGE_CLI_HOSTS_FILE, k_MESSAGE_CLI_HOSTS_FILE},
        {"MESSAGE_CLI_HOSTS_COUNTS", &MESSAGE_CLI_HOSTS_COUNTS, k_MESSAGE_CLI_HOSTS_COUNTS},
        {"MESSAGE_CLI_HOSTS_FILTER", &MESSAGE_CLI_HOSTS_FILTER, k_MESSAGE_CLI_HOSTS_FILTER},
        {"MESSAGE_CLI_HOSTS_STANDARD", &MESSAGE_CLI_HOSTS_STANDARD, k_MESSAGE_CLI_HOSTS_STANDARD},
        {"MESSAGE_CLI_HOSTS_REDIRECT", &MESSAGE_CLI_HOSTS_REDIRECT, k_MESSAGE_CLI_HOSTS_REDIRECT},
        {"MESSAGE_CLI_KIND_CACHE", &MESSAGE_CLI_KIND_CACHE, k_MESSAGE_CLI_KIND_CACHE},
        {"MESSAGE_CLI_KIND_COOKIES", &MESSAGE_CLI_KIND_COOKIES, k_MESSAGE_CLI_KIND_COOKIES},
        {"MESSAGE_CLI_KIND_HISTORY", &MESSAGE_CLI_KIND_HISTORY, k_MESSAGE_CLI_KIND_HISTORY},
        {"MESSAGE_CLI_CLEAN_FOUND", &MESSAGE_CLI_CLEAN_FOUND, k_MESSAGE_CLI_CLEAN_FOUND},
        {"MESSAGE_CLI_CLEAN_SKIPPED", &MESSAGE_CLI_CLEAN_SKIPPED, k_MESSAGE_CLI_CLEAN_SKIPPED},
        {"MESSAGE_IC_BROWSER_RUNNING", &MESSAGE_IC_BROWSER_RUNNING, k_MESSAGE_IC_BROWSER_RUNNING},
        {"MESSAGE_IC_DATABASE_LOCKED", &MESSAGE_IC_DATABASE_LOCKED, k_MESSAGE_IC_DATABASE_LOCKED},
        {"MESSAGE_IC_DATABASE_DAMAGED", &MESSAGE_IC_DATABASE_DAMAGED, k_MESSAGE_IC_DATABASE_DAMAGED},
        {"MESSAGE_IC_DATABASE_FAILED", &MESSAGE_IC_DATABASE_FAILED, k_MESSAGE_IC_DATABASE_FAILED},
        {"MESSAGE_BACKUP_CLEANER", &MESSAGE_BACKUP_CLEANER, k_MESSAGE_BACKUP_CLEANER},
        {"MESSAGE_IC_KEEPCOOKIES_ALL", &MESSAGE_IC_KEEPCOOKIES_ALL, k_MESSAGE_IC_KEEPCOOKIES_ALL},
        {"MESSAGE_IC_POPUP_KEEP", &MESSAGE_IC_POPUP_KEEP, k_MESSAGE_IC_POPUP_KEEP},
        {"MESSAGE_IC_SURESAFECOOKIE_ALL", &MESSAGE_IC_SURESAFECOOKIE_ALL, k_MESSAGE_IC_SURESAFECOOKIE_ALL},
        {"MESSAGE_IC_KEEPINFO_ALL", &MESSAGE_IC_KEEPINFO_ALL, k_MESSAGE_IC_KEEPINFO_ALL},
        {"MESSAGEHTML_HV_DESC_DEFAULTFILTER_THIS_COMPUTER", &MESSAGEHTML_HV_DESC_DEFAULTFILTER_THIS_COMPUTER, k_MESSAGEHTML_HV_DESC_DEFAULTFILTER_THIS_COMPUTER},
        {"MESSAGE_HV_CANT_DELETE_THIS_COMPUTER", &MESSAGE_HV_CANT_DELETE_THIS_COMPUTER, k_MESSAGE_HV_CANT_DELETE_THIS_COMPUTER},
        {"MESSAGE_HV_REALLY_DELETE_THIS_COMPUTER", &MESSAGE_HV_REALLY_DELETE_THIS_COMPUTER, k_MESSAGE_HV_REALLY_DELETE_THIS_COMPUTER},
        {"MESSAGE_HV_OVERWRITEN_THIS_COMPUTER", &MESSAGE_HV_OVERWRITEN_THIS_COMPUTER, k_MESSAGE_HV_OVERWRITEN_THIS_COMPUTER},
        {"MESSAGEHTML_HV_ANALYSE_OK_THIS_COMPUTER", &MESSAGEHTML_HV_ANALYSE_OK_THIS_COMPUTER, k_MESSAGEHTML_HV_ANALYSE_OK_THIS_COMPUTER},
        {"MESSAGEHTML_HV_ANALYSE_WARN_THIS_COMPUTER", &MESSAGEHTML_HV_ANALYSE_WARN_THIS_COMPUTER, k_MESSAGEHTML_HV_ANALYSE_WARN_THIS_COMPUTER},
        {"MESSAGEHTML_HV_ANALYSE_REDIRECTS_THIS_COMPUTER", &MESSAGEHTML_HV_ANALYSE_REDIRECTS_THIS_COMPUTER, k_MESSAGEHTML_HV_ANALYSE_REDIRECTS_THIS_COMPUTER},
        {"MESSAGE_HV_HOSTSFILE_LINK", &MESSAGE_HV_HOSTSFILE_LINK, k_MESSAGE_HV_HOSTSFILE_LINK},
        {"MESSAGE_BACKUP_HOSTS_REMOVE", &MESSAGE_BACKUP_HOSTS_REMOVE, k_MESSAGE_BACKUP_HOSTS_REMOVE},
        {"MESSAGE_BACKUP_HOSTS_RESTORE", &MESSAGE_BACKUP_HOSTS_RESTORE, k_MESSAGE_BACKUP_HOSTS_RESTORE},
        {"MESSAGE_MESSUNG_PINGTIMEOUTFINAL", &MESSAGE_MESSUNG_PINGTIMEOUTFINAL, k_MESSAGE_MESSUNG_PINGTIMEOUTFINAL},
        {"MESSAGE_MESSUNG_PINGSILENTABOVE", &MESSAGE_MESSUNG_PINGSILENTABOVE, k_MESSAGE_MESSUNG_PINGSILENTABOVE},
        {"MESSAGE_MESSUNG_PINGJUMBO", &MESSAGE_MESSUNG_PINGJUMBO, k_MESSAGE_MESSUNG_PINGJUMBO},
        {"MESSAGE_AUTOMTU_ASKCLOSE", &MESSAGE_AUTOMTU_ASKCLOSE, k_MESSAGE_AUTOMTU_ASKCLOSE},
        {"MESSAGE_AUTO_DONE_ONE", &MESSAGE_AUTO_DONE_ONE, k_MESSAGE_AUTO_DONE_ONE},
        {"MESSAGE_AUTOMTU_LOG", &MESSAGE_AUTOMTU_LOG, k_MESSAGE_AUTOMTU_LOG},
        {"MESSAGE_CHOOSE_FOLDER", &MESSAGE_CHOOSE_FOLDER, k_MESSAGE_CHOOSE_FOLDER},
        {"MESSAGE_CHOOSE_FILE", &MESSAGE_CHOOSE_FILE, k_MESSAGE_CHOOSE_FILE},
        {"MESSAGE_ACCESSIBLE_DEFAULT", &MESSAGE_ACCESSIBLE_DEFAULT, k_MESSAGE_ACCESSIBLE_DEFAULT},
        {"MESSAGE_HV_HOSTSFILE_MISSING", &MESSAGE_HV_HOSTSFILE_MISSING, k_MESSAGE_HV_HOSTSFILE_MISSING},
        {"MESSAGE_HV_HOSTSFILE_REFUSED", &MESSAGE_HV_HOSTSFILE_REFUSED, k_MESSAGE_HV_HOSTSFILE_REFUSED},
        {"MESSAGE_HV_PANEL_NONE", &MESSAGE_HV_PANEL_NONE, k_MESSAGE_HV_PANEL_NONE},
        {"MESSAGE_IC_PANEL_SEARCHED_ONE", &MESSAGE_IC_PANEL_SEARCHED_ONE, k_MESSAGE_IC_PANEL_SEARCHED_ONE},
        {"MESSAGE_IC_PANEL_DELETED_ONE", &MESSAGE_IC_PANEL_DELETED_ONE, k_MESSAGE_IC_PANEL_DELETED_ONE},
        {"MESSAGE_CLI_CLEAN_FOUND_ONE", &MESSAGE_CLI_CLEAN_FOUND_ONE, k_MESSAGE_CLI_CLEAN_FOUND_ONE},
        {"MESSAGEHTML_HV_ANALYSE_DETAILS_1", &MESSAGEHTML_HV_ANALYSE_DETAILS_1, k_MESSAGEHTML_HV_ANALYSE_DETAILS_1},
        {"MESSAGEHTML_HV_ANALYSE_DETAILS_1_ONE", &MESSAGEHTML_HV_ANALYSE_DETAILS_1_ONE, k_MESSAGEHTML_HV_ANALYSE_DETAILS_1_ONE},
        {"MESSAGEHTML_HV_ANALYSE_DETAILS_2", &MESSAGEHTML_HV_ANALYSE_DETAILS_2, k_MESSAGEHTML_HV_ANALYSE_DETAILS_2},
        {"MESSAGEHTML_HV_ANALYSE_DETAILS_2_ONE", &MESSAGEHTML_HV_ANALYSE_DETAILS_2_ONE, k_MESSAGEHTML_HV_ANALYSE_DETAILS_2_ONE},
        {"MESSAGE_CLI_HOSTS_COUNTS_1", &MESSAGE_CLI_HOSTS_COUNTS_1, k_MESSAGE_CLI_HOSTS_COUNTS_1},
        {"MESSAGE_CLI_HOSTS_COUNTS_1_ONE", &MESSAGE_CLI_HOSTS_COUNTS_1_ONE, k_MESSAGE_CLI_HOSTS_COUNTS_1_ONE},
        {"MESSAGE_CLI_HOSTS_COUNTS_2", &MESSAGE_CLI_HOSTS_COUNTS_2, k_MESSAGE_CLI_HOSTS_COUNTS_2},
        {"MESSAGE_CLI_HOSTS_COUNTS_2_ONE", &MESSAGE_CLI_HOSTS_COUNTS_2_ONE, k_MESSAGE_CLI_HOSTS_COUNTS_2_ONE},
        {"MESSAGE_CLI_HOSTS_COUNTS_3", &MESSAGE_CLI_HOSTS_COUNTS_3, k_MESSAGE_CLI_HOSTS_COUNTS_3},
        {"MESSAGE_CLI_HOSTS_COUNTS_3_ONE", &MESSAGE_CLI_HOSTS_COUNTS_3_ONE, k_MESSAGE_CLI_HOSTS_COUNTS_3_ONE},
        {"MESSAGE_IC_FOUNDXXX_1", &MESSAGE_IC_FOUNDXXX_1, k_MESSAGE_IC_FOUNDXXX_1},
        {"MESSAGE_IC_FOUNDXXX_1_ONE", &MESSAGE_IC_FOUNDXXX_1_ONE, k_MESSAGE_IC_FOUNDXXX_1_ONE},
        {"MESSAGE_IC_FOUNDXXX_3", &MESSAGE_IC_FOUNDXXX_3, k_MESSAGE_IC_FOUNDXXX_3},
        {"MESSAGE_IC_FOUNDXXX_3_ONE", &MESSAGE_IC_FOUNDXXX_3_ONE, k_MESSAGE_IC_FOUNDXXX_3_ONE},
        {"MESSAGE_IC_DELETEDNOTALL_1", &MESSAGE_IC_DELETEDNOTALL_1, k_MESSAGE_IC_DELETEDNOTALL_1},
        {"MESSAGE_IC_DELETEDNOTALL_1_ONE", &MESSAGE_IC_DELETEDNOTALL_1_ONE, k_MESSAGE_IC_DELETEDNOTALL_1_ONE},
        {"MESSAGE_IC_DELETEDNOTALL_2", &MESSAGE_IC_DELETEDNOTALL_2, k_MESSAGE_IC_DELETEDNOTALL_2},
        {"MESSAGE_IC_DELETEDNOTALL_2_ONE", &MESSAGE_IC_DELETEDNOTALL_2_ONE, k_MESSAGE_IC_DELETEDNOTALL_2_ONE},
        {"MESSAGE_IC_DELETEDNOTALL_3", &MESSAGE_IC_DELETEDNOTALL_3, k_MESSAGE_IC_DELETEDNOTALL_3},
        {"MESSAGE_IC_DELETEDNOTALL_3_ONE", &MESSAGE_IC_DELETEDNOTALL_3_ONE, k_MESSAGE_IC_DELETEDNOTALL_3_ONE},
        {"MESSAGEHTML_HV_WARN_DANGEROUS", &MESSAGEHTML_HV_WARN_DANGEROUS, k_MESSAGEHTML_HV_WARN_DANGEROUS},
        {"MESSAGEHTML_HV_WARN_BLOCKED", &MESSAGEHTML_HV_WARN_BLOCKED, k_MESSAGEHTML_HV_WARN_BLOCKED},
        {"MESSAGEHTML_HV_WARN_CONFLICTS", &MESSAGEHTML_HV_WARN_CONFLICTS, k_MESSAGEHTML_HV_WARN_CONFLICTS},
        {"MESSAGEHTML_HV_WARN_DUPLICATES", &MESSAGEHTML_HV_WARN_DUPLICATES, k_MESSAGEHTML_HV_WARN_DUPLICATES},
        {"MESSAGEHTML_HV_WARN_LARGE", &MESSAGEHTML_HV_WARN_LARGE, k_MESSAGEHTML_HV_WARN_LARGE},
        {"MESSAGE_HV_WARN_ITEM_NAME", &MESSAGE_HV_WARN_ITEM_NAME, k_MESSAGE_HV_WARN_ITEM_NAME},
        {"MESSAGE_HV_WARN_ITEM_CONFLICT", &MESSAGE_HV_WARN_ITEM_CONFLICT, k_MESSAGE_HV_WARN_ITEM_CONFLICT},
        {"MESSAGE_HV_WARN_ITEM_DUPLICATE", &MESSAGE_HV_WARN_ITEM_DUPLICATE, k_MESSAGE_HV_WARN_ITEM_DUPLICATE},
        {"MESSAGE_HV_WARN_MORE", &MESSAGE_HV_WARN_MORE, k_MESSAGE_HV_WARN_MORE},
        {"MESSAGE_HV_WARNINGS", &MESSAGE_HV_WARNINGS, k_MESSAGE_HV_WARNINGS},
        {"MESSAGE_HV_CATEGORY_BANK", &MESSAGE_HV_CATEGORY_BANK, k_MESSAGE_HV_CATEGORY_BANK},
        {"MESSAGE_HV_CATEGORY_SYSTEM_UPDATE", &MESSAGE_HV_CATEGORY_SYSTEM_UPDATE, k_MESSAGE_HV_CATEGORY_SYSTEM_UPDATE},
        {"MESSAGE_HV_CATEGORY_BROWSER_UPDATE", &MESSAGE_HV_CATEGORY_BROWSER_UPDATE, k_MESSAGE_HV_CATEGORY_BROWSER_UPDATE},
        {"MESSAGE_HV_CATEGORY_SECURITY", &MESSAGE_HV_CATEGORY_SECURITY, k_MESSAGE_HV_CATEGORY_SECURITY},
        {"MESSAGE_HV_CATEGORY_SEARCH", &MESSAGE_HV_CATEGORY_SEARCH, k_MESSAGE_HV_CATEGORY_SEARCH},
        {"MESSAGE_HV_CATEGORY_MAIL", &MESSAGE_HV_CATEGORY_MAIL, k_MESSAGE_HV_CATEGORY_MAIL},
        {"MESSAGE_HV_CATEGORY_OTHER", &MESSAGE_HV_CATEGORY_OTHER, k_MESSAGE_HV_CATEGORY_OTHER},
        {"MESSAGE_FIREFOX_FILE_NOT_WRITTEN", &MESSAGE_FIREFOX_FILE_NOT_WRITTEN, k_MESSAGE_FIREFOX_FILE_NOT_WRITTEN},
        {"MESSAGE_FILE_ACCESS_DENIED", &MESSAGE_FILE_ACCESS_DENIED, k_MESSAGE_FILE_ACCESS_DENIED},
        {"MESSAGE_FILE_DRIVE_READONLY", &MESSAGE_FILE_DRIVE_READONLY, k_MESSAGE_FILE_DRIVE_READONLY},
        {"MESSAGE_HV_OVERWRITE_BUTTON_THIS_COMPUTER", &MESSAGE_HV_OVERWRITE_BUTTON_THIS_COMPUTER, k_MESSAGE_HV_OVERWRITE_BUTTON_THIS_COMPUTER},
        {"MESSAGE_HV_REALLY_OVERWRITE_THIS_COMPUTER", &MESSAGE_HV_REALLY_OVERWRITE_THIS_COMPUTER, k_MESSAGE_HV_REALLY_OVERWRITE_THIS_COMPUTER},
        {"MESSAGE_HV_OVERWRITE_FAILED_THIS_COMPUTER", &MESSAGE_HV_OVERWRITE_FAILED_THIS_COMPUTER, k_MESSAGE_HV_OVERWRITE_FAILED_THIS_COMPUTER},
        {"MESSAGEHTML_HV_INTRO_THIS_COMPUTER", &MESSAGEHTML_HV_INTRO_THIS_COMPUTER, k_MESSAGEHTML_HV_INTRO_THIS_COMPUTER},
        {"MESSAGE_REGISTRY_BUSY", &MESSAGE_REGISTRY_BUSY, k_MESSAGE_REGISTRY_BUSY},
    };
    return table;
}

// Copies every row's default back over its global, building a new QString from the array each
// time. Copies held elsewhere keep whatever text they had, and a global with no row is not reset.
void ResetMessagesToDefaults()
{
    for (const MessageEntry& entry : MessageTable())
        *entry.text = QString::fromUtf8(entry.germanDefault);
    // The German texts go with German plural rules and no wordings of another language.
    SetPluralLanguage(QString());
    // An empty list drops any extra forms left from the language that was in use.
    SetExtraForms({});
}

} // namespace msg
