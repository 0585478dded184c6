<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AutomaticProfiles</name>
    <message>
        <source>Automatic profiles are off until the rules file is fixed.</source>
        <translation>Automatische Profile sind aus, bis die Regeldatei berichtigt ist.</translation>
    </message>
    <message>
        <source>The mouse&apos;s settings could not be read; no profile was switched to.</source>
        <translation>Die Einstellungen der Maus konnten nicht gelesen werden; es wurde zu keinem Profil gewechselt.</translation>
    </message>
    <message>
        <source>the settings from before</source>
        <translation>die Einstellungen von vorher</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; does not exist; it was not switched to.</source>
        <translation>Das Profil „%1“ gibt es nicht; es wurde nicht dazu gewechselt.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; was not switched to: it was saved from another model.</source>
        <translation>Zum Profil „%1“ wurde nicht gewechselt: Es wurde von einem anderen Modell gespeichert.</translation>
    </message>
</context>
<context>
    <name>AutomaticProfilesDialog</name>
    <message>
        <source>Automatic profiles</source>
        <translation>Automatische Profile</translation>
    </message>
    <message>
        <source>&amp;Follow the active application</source>
        <translation>Der aktiven Anwendung &amp;folgen</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>&amp;Rules:</source>
        <translation>&amp;Regeln:</translation>
    </message>
    <message>
        <source>An open application, or type its name</source>
        <translation>Eine offene Anwendung, oder ihren Namen eingeben</translation>
    </message>
    <message>
        <source>Applica&amp;tion:</source>
        <translation>An&amp;wendung:</translation>
    </message>
    <message>
        <source>The settings from before</source>
        <translation>Die Einstellungen von vorher</translation>
    </message>
    <message>
        <source>&amp;Profile:</source>
        <translation>&amp;Profil:</translation>
    </message>
    <message>
        <source>&amp;Default profile:</source>
        <translation>&amp;Standardprofil:</translation>
    </message>
    <message>
        <source>The profile for every application without a rule</source>
        <translation>Das Profil für jede Anwendung ohne Regel</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>Re&amp;move</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already has a rule, for the profile &quot;%2&quot;.</source>
        <translation>„%1“ hat bereits eine Regel, für das Profil „%2“.</translation>
    </message>
    <message>
        <source>Remove that rule first to give the application another profile.</source>
        <translation>Entfernen Sie zuerst diese Regel, um der Anwendung ein anderes Profil zu geben.</translation>
    </message>
    <message>
        <source>The automatic profiles could not be saved.</source>
        <translation>Die automatischen Profile konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Nothing was changed; the dialog keeps what you set.</source>
        <translation>Es wurde nichts geändert; der Dialog behält Ihre Eingaben.</translation>
    </message>
    <message>
        <source>The automatic profiles cannot be set up: there is no profile folder.</source>
        <translation>Die automatischen Profile können nicht eingerichtet werden: Es gibt keinen Profilordner.</translation>
    </message>
    <message>
        <source>Set HOME, then try again.</source>
        <translation>Setzen Sie HOME und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>The automatic profiles&apos; file cannot be read.</source>
        <translation>Die Datei der automatischen Profile kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Automatic profiles stay off until it is fixed.</source>
        <translation>Automatische Profile bleiben aus, bis die Datei korrigiert ist.</translation>
    </message>
    <message>
        <source>Start from no rules? The file &quot;%1&quot; is replaced only when you press OK.</source>
        <translation>Ohne Regeln beginnen? Die Datei „%1“ wird erst ersetzt, wenn Sie OK drücken.</translation>
    </message>
</context>
<context>
    <name>Autostart</name>
    <message>
        <source>the registry refused the change</source>
        <translation>die Registry hat die Änderung abgelehnt</translation>
    </message>
</context>
<context>
    <name>Battery</name>
    <message>
        <source>about %1 h left (%2–%3 h)</source>
        <translation>noch etwa %1 h (%2–%3 h)</translation>
    </message>
    <message>
        <source>about %1 min left (%2–%3 min)</source>
        <translation>noch etwa %1 min (%2–%3 min)</translation>
    </message>
    <message>
        <source>about %1 h to full (%2–%3 h)</source>
        <translation>in etwa %1 h voll (%2–%3 h)</translation>
    </message>
    <message>
        <source>about %1 min to full (%2–%3 min)</source>
        <translation>in etwa %1 min voll (%2–%3 min)</translation>
    </message>
</context>
<context>
    <name>BatteryWindow</name>
    <message>
        <source>Battery</source>
        <translation>Akku</translation>
    </message>
    <message>
        <source>No readings yet</source>
        <translation>Noch keine Messwerte</translation>
    </message>
    <message>
        <source>Last 24 hours</source>
        <translation>Letzte 24 Stunden</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Letzte 7 Tage</translation>
    </message>
</context>
<context>
    <name>BatteryWindowModule</name>
    <message>
        <source>The Battery window cannot be opened: its part of Torvale is missing or cannot be loaded. Installing Torvale again should bring it back.</source>
        <translation>Das Akku-Fenster kann nicht geöffnet werden: Dieser Teil von Torvale fehlt oder lässt sich nicht laden. Torvale erneut zu installieren, sollte ihn wiederherstellen.</translation>
    </message>
</context>
<context>
    <name>FocusWatcher</name>
    <message>
        <source>automatic profiles are not available on this desktop</source>
        <translation>automatische Profile sind auf dieser Arbeitsfläche nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>FormZEP</name>
    <message>
        <source>DPI Level</source>
        <translation>DPI-Stufen</translation>
    </message>
    <message>
        <source>LED effect</source>
        <translation>LED-Effekt</translation>
    </message>
    <message>
        <source>Lift-off distance</source>
        <translation>Lift-off-Distanz</translation>
    </message>
    <message>
        <source>Mouse button %1</source>
        <translation>Maustaste %1</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>DPI level colour</source>
        <translation>Farbe der DPI-Stufe</translation>
    </message>
    <message>
        <source>Battery level</source>
        <translation>Akkustand</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>Wird aufgeladen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Resize the window</source>
        <translation>Fenstergröße ändern</translation>
    </message>
    <message>
        <source>Picture of the mouse, its six buttons numbered</source>
        <translation>Bild der Maus mit ihren sechs nummerierten Tasten</translation>
    </message>
    <message>
        <source>Picture of the VEL Strata Core, its buttons numbered</source>
        <translation>Bild der VEL Strata Core mit nummerierten Tasten</translation>
    </message>
    <message>
        <source>Picture of the VEL Strata 4K, its buttons numbered</source>
        <translation>Bild der VEL Strata 4K mit nummerierten Tasten</translation>
    </message>
    <message>
        <source>%p% charging</source>
        <translation>%p% (wird aufgeladen)</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>LED</translation>
    </message>
    <message>
        <source>State : </source>
        <translation>Status: </translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Effect : </source>
        <translation>Effekt: </translation>
    </message>
    <message>
        <source>Static</source>
        <translation>Statisch</translation>
    </message>
    <message>
        <source>Breath</source>
        <translation>Atmend</translation>
    </message>
    <message>
        <source>Color : </source>
        <translation>Farbe: </translation>
    </message>
    <message>
        <source>DPI Level : </source>
        <translation>DPI-Stufen: </translation>
    </message>
    <message>
        <source>Key Settings</source>
        <translation>Tastenbelegung</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Polling Rate :</source>
        <translation>Abfragerate:</translation>
    </message>
    <message>
        <source>Debounce Time : </source>
        <translation>Entprellzeit: </translation>
    </message>
    <message>
        <source>Lift Off : </source>
        <translation>Lift-off: </translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Angle Snap : </source>
        <translation>Winkelfang: </translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Motion Sync : </source>
        <translation>Motion Sync: </translation>
    </message>
    <message>
        <source>Battery : </source>
        <translation>Akku: </translation>
    </message>
    <message>
        <source>Reset progress</source>
        <translation>Fortschritt des Zurücksetzens</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Unknown (%1)</source>
        <translation>Unbekannt (%1)</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>No Device Found!</source>
        <translation>Keine Maus gefunden!</translation>
    </message>
    <message>
        <source>Resetting…</source>
        <translation>Wird zurückgesetzt…</translation>
    </message>
    <message>
        <source>Mouse disconnected</source>
        <translation>Maus nicht verbunden</translation>
    </message>
    <message>
        <source>Mouse asleep or off</source>
        <translation>Maus im Ruhezustand oder ausgeschaltet</translation>
    </message>
    <message>
        <source>DPI btn Error</source>
        <translation>Die DPI-Stufe konnte nicht gewechselt werden.</translation>
    </message>
    <message>
        <source>DPI Trackbar Error</source>
        <translation>Der DPI-Wert konnte nicht übernommen werden.</translation>
    </message>
    <message>
        <source>DPI Level Error</source>
        <translation>Die Zahl der DPI-Stufen konnte nicht übernommen werden.</translation>
    </message>
    <message>
        <source>DPI Color Error</source>
        <translation>Die Farbe der DPI-Stufe konnte nicht übernommen werden.</translation>
    </message>
    <message>
        <source>At Least One Left Key</source>
        <translation>Mindestens eine Taste muss als linke Maustaste belegt bleiben.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Die Einstellung konnte nicht übernommen werden.</translation>
    </message>
    <message>
        <source>Are You Sure ? </source>
        <translation>Die Maus wirklich auf Werkseinstellungen zurücksetzen?</translation>
    </message>
    <message>
        <source>Reset OK</source>
        <translation>Die Maus wurde auf Werkseinstellungen zurückgesetzt.</translation>
    </message>
    <message>
        <source>Reset Error</source>
        <translation>Das Zurücksetzen ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Save profile</source>
        <translation>Profil speichern</translation>
    </message>
    <message>
        <source>The mouse did not answer; no profile was saved.</source>
        <translation>Die Maus hat nicht geantwortet; es wurde kein Profil gespeichert.</translation>
    </message>
    <message>
        <source>The profile could not be saved.</source>
        <translation>Das Profil konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Load profile</source>
        <translation>Profil laden</translation>
    </message>
    <message>
        <source>Load the profile &quot;%1&quot; onto the mouse?</source>
        <translation>Das Profil „%1“ auf die Maus laden?</translation>
    </message>
    <message>
        <source>%1; no profile was saved.</source>
        <translation>%1; es wurde kein Profil gespeichert.</translation>
    </message>
    <message>
        <source>Opens the list of functions for the mouse button numbered beside it in the picture.</source>
        <translation>Öffnet die Liste der Funktionen für die Maustaste, deren Nummer daneben im Bild steht.</translation>
    </message>
    <message>
        <source>How often the mouse reports its movement to the computer; drag the handle to change it.</source>
        <translation>Wie oft die Maus ihre Bewegung an den Computer meldet; zum Ändern den Regler ziehen.</translation>
    </message>
    <message>
        <source>How long the mouse waits for a button&apos;s contact to settle before it counts a click, one of its five settings A to E; drag the handle to change it.</source>
        <translation>Wie lange die Maus wartet, bis der Kontakt einer Taste zur Ruhe kommt, bevor sie einen Klick zählt: eine ihrer fünf Stufen A bis E; zum Ändern den Regler ziehen.</translation>
    </message>
    <message>
        <source>The mouse stops tracking as soon as it is lifted slightly.</source>
        <translation>Die Maus erfasst keine Bewegung mehr, sobald sie leicht angehoben wird.</translation>
    </message>
    <message>
        <source>The mouse keeps tracking when it is lifted a little higher.</source>
        <translation>Die Maus erfasst Bewegungen auch dann noch, wenn sie etwas höher angehoben wird.</translation>
    </message>
    <message>
        <source>Straightens slightly wavy lines drawn by hand into straight ones.</source>
        <translation>Begradigt leicht wellige, von Hand gezogene Linien.</translation>
    </message>
    <message>
        <source>Turns the mouse&apos;s light on or off.</source>
        <translation>Schaltet die Beleuchtung der Maus ein oder aus.</translation>
    </message>
    <message>
        <source>The light stays lit evenly.</source>
        <translation>Die Beleuchtung leuchtet gleichmäßig.</translation>
    </message>
    <message>
        <source>The light fades slowly in and out.</source>
        <translation>Die Beleuchtung wird langsam heller und wieder dunkler.</translation>
    </message>
    <message>
        <source>How many DPI levels the mouse&apos;s DPI button steps through, 1 to 7.</source>
        <translation>Wie viele DPI-Stufen die DPI-Taste der Maus durchschaltet, 1 bis 7.</translation>
    </message>
    <message>
        <source>Makes DPI level %1 the current one.</source>
        <translation>Macht DPI-Stufe %1 zur aktuellen Stufe.</translation>
    </message>
    <message>
        <source>The current level&apos;s DPI; drag the handle to change it.</source>
        <translation>Die DPI der aktuellen Stufe; zum Ändern den Regler ziehen.</translation>
    </message>
    <message>
        <source>Opens a menu to save the mouse&apos;s settings as a profile or to load one.</source>
        <translation>Öffnet ein Menü, um die Einstellungen der Maus als Profil zu speichern oder ein Profil zu laden.</translation>
    </message>
    <message>
        <source>Looks for the mouse again and reads all its settings.</source>
        <translation>Sucht die Maus erneut und liest alle ihre Einstellungen.</translation>
    </message>
    <message>
        <source>Returns the mouse to its factory settings, after asking.</source>
        <translation>Setzt die Maus nach einer Rückfrage auf die Werkseinstellungen zurück.</translation>
    </message>
    <message>
        <source>Matches the mouse&apos;s reports to the computer&apos;s polling, for smoother movement at a little delay.</source>
        <translation>Stimmt die Meldungen der Maus auf die Abfragen des Computers ab: gleichmäßigere Bewegung bei etwas Verzögerung.</translation>
    </message>
    <message>
        <source>This model always keeps motion sync on; it cannot be switched off.</source>
        <translation>Bei diesem Modell ist Motion Sync immer eingeschaltet und lässt sich nicht ausschalten.</translation>
    </message>
    <message>
        <source>The colour of DPI level %1; click to choose another.</source>
        <translation>Die Farbe der DPI-Stufe %1; klicken, um eine andere zu wählen.</translation>
    </message>
    <message>
        <source>The current DPI level&apos;s colour; click to choose another.</source>
        <translation>Die Farbe der aktuellen DPI-Stufe; klicken, um eine andere zu wählen.</translation>
    </message>
    <message>
        <source>&amp;Save profile…</source>
        <translation>Profil &amp;speichern …</translation>
    </message>
    <message>
        <source>&amp;Load profile…</source>
        <translation>Profil &amp;laden …</translation>
    </message>
    <message>
        <source>Mouse does not answer properly</source>
        <translation>Maus antwortet nicht richtig</translation>
    </message>
    <message>
        <source>The reset was sent and the mouse accepted it, but it did not come back.</source>
        <translation>Das Zurücksetzen wurde gesendet und von der Maus angenommen, aber sie hat sich danach nicht wieder gemeldet.</translation>
    </message>
    <message>
        <source>How much charge the mouse&apos;s battery has left. Double-click for its history.</source>
        <translation>Wie viel Ladung der Akku der Maus noch hat. Ein Doppelklick zeigt den Verlauf.</translation>
    </message>
    <message>
        <source>&amp;Automatic profiles…</source>
        <translation>&amp;Automatische Profile …</translation>
    </message>
</context>
<context>
    <name>KWinFocusWatcher</name>
    <message>
        <source>cannot reach KWin: no session bus (%1)</source>
        <translation>KWin ist nicht erreichbar: kein Sitzungsbus (%1)</translation>
    </message>
    <message>
        <source>cannot reach KWin: %1 is not on the session bus</source>
        <translation>KWin ist nicht erreichbar: %1 ist nicht auf dem Sitzungsbus</translation>
    </message>
    <message>
        <source>cannot reach KWin: %1 is taken on this connection</source>
        <translation>KWin ist nicht erreichbar: %1 ist auf dieser Verbindung schon belegt</translation>
    </message>
    <message>
        <source>cannot reach KWin: $XDG_RUNTIME_DIR is not set</source>
        <translation>KWin ist nicht erreichbar: $XDG_RUNTIME_DIR ist nicht gesetzt</translation>
    </message>
    <message>
        <source>cannot reach KWin: cannot write its script in %1: %2</source>
        <translation>KWin ist nicht erreichbar: sein Skript kann nicht in %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>its script did not start</source>
        <translation>sein Skript ist nicht gestartet</translation>
    </message>
    <message>
        <source>cannot reach KWin: %1</source>
        <translation>KWin ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>cannot write its script: %1</source>
        <translation>sein Skript kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>KWin did not load its script</source>
        <translation>KWin hat sein Skript nicht geladen</translation>
    </message>
</context>
<context>
    <name>KeyMenu</name>
    <message>
        <source>Left Key</source>
        <translation>Linke Taste</translation>
    </message>
    <message>
        <source>Right Key</source>
        <translation>Rechte Taste</translation>
    </message>
    <message>
        <source>Middle Key</source>
        <translation>Mittlere Taste</translation>
    </message>
    <message>
        <source>Backward</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <source>Roll Up</source>
        <translation>Nach oben scrollen</translation>
    </message>
    <message>
        <source>Roll Down</source>
        <translation>Nach unten scrollen</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Keine Funktion</translation>
    </message>
    <message>
        <source>DPI+</source>
        <translation>DPI+</translation>
    </message>
    <message>
        <source>DPI-</source>
        <translation>DPI-</translation>
    </message>
    <message>
        <source>DPI Loop</source>
        <translation>DPI durchschalten</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Mediaplayer</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Wiedergabe/Pause</translation>
    </message>
    <message>
        <source>Previous Song</source>
        <translation>Vorheriger Titel</translation>
    </message>
    <message>
        <source>Next Song</source>
        <translation>Nächster Titel</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stummschalten</translation>
    </message>
    <message>
        <source>Volume+</source>
        <translation>Lauter</translation>
    </message>
    <message>
        <source>Volume-</source>
        <translation>Leiser</translation>
    </message>
    <message>
        <source>Mail</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Calculator</source>
        <translation>Rechner</translation>
    </message>
    <message>
        <source>Explorer</source>
        <translation>Dateimanager</translation>
    </message>
    <message>
        <source>Home Page</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Polling Rate+</source>
        <translation>Abfragerate+</translation>
    </message>
    <message>
        <source>Polling Rate-</source>
        <translation>Abfragerate-</translation>
    </message>
    <message>
        <source>Polling Rate Loop</source>
        <translation>Abfragerate wechseln</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>Medien</translation>
    </message>
    <message>
        <source>Polling Rate</source>
        <translation>Abfragerate</translation>
    </message>
</context>
<context>
    <name>LiveMouse</name>
    <message>
        <source>The profile &quot;%1&quot; cannot be loaded; nothing was written.</source>
        <translation>Das Profil „%1“ kann nicht geladen werden; es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The %1 is asleep or off; the profile &quot;%2&quot; was not loaded.</source>
        <translation>Die %1 ist im Ruhezustand oder ausgeschaltet; das Profil „%2“ wurde nicht geladen.</translation>
    </message>
    <message>
        <source>Wake the mouse with a click or a move, then load the profile again.</source>
        <translation>Wecken Sie die Maus mit einem Klick oder einer Bewegung und laden Sie das Profil dann erneut.</translation>
    </message>
    <message>
        <source>No mouse to load the profile &quot;%1&quot; onto.</source>
        <translation>Keine Maus verbunden, auf die das Profil „%1“ geladen werden könnte.</translation>
    </message>
    <message>
        <source>This profile is for the %1. Write what the %2 can take of it?</source>
        <translation>Dieses Profil stammt von der %1. Alles übernehmen, was die %2 davon verarbeiten kann?</translation>
    </message>
    <message>
        <source>%1; the profile &quot;%2&quot; was not loaded.</source>
        <translation>%1; das Profil „%2“ wurde nicht geladen.</translation>
    </message>
    <message>
        <source>The mouse is gone; the profile &quot;%1&quot; was not loaded.</source>
        <translation>Die Maus ist nicht mehr verbunden; das Profil „%1“ wurde nicht geladen.</translation>
    </message>
    <message>
        <source>The mouse did not answer; the profile &quot;%1&quot; was not loaded.</source>
        <translation>Die Maus hat nicht geantwortet; das Profil „%1“ wurde nicht geladen.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; was loaded only in part.</source>
        <translation>Das Profil „%1“ wurde nur teilweise geladen.</translation>
    </message>
    <message>
        <source>The mouse already holds the profile &quot;%1&quot;; nothing was written.</source>
        <translation>Die Maus hat das Profil „%1“ bereits; es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; was loaded.</source>
        <translation>Das Profil „%1“ wurde geladen.</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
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
    <name>MouseBusy</name>
    <message>
        <source>the mouse is busy: another Torvale program is using it</source>
        <translation>Die Maus ist belegt: ein anderes Torvale-Programm verwendet sie</translation>
    </message>
</context>
<context>
    <name>MouseNotOpened</name>
    <message>
        <source>the open failed and the HID library gave no reason</source>
        <translation>das Öffnen schlug fehl, und die HID-Bibliothek nannte keinen Grund</translation>
    </message>
    <message>
        <source>its command interface (USB interface 2) is not listed</source>
        <translation>ihre Befehlsschnittstelle (USB-Schnittstelle 2) ist nicht aufgeführt</translation>
    </message>
    <message>
        <source>Plug the mouse in again, close any other program that uses it, and try again.</source>
        <translation>Stecken Sie die Maus neu ein, schließen Sie jedes andere Programm, das sie verwendet, und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The %1 was found through its receiver (USB %2) but cannot be opened.</source>
        <translation>Die %1 wurde über ihren Empfänger gefunden (USB %2), lässt sich aber nicht öffnen.</translation>
    </message>
    <message>
        <source>The %1 was found on its cable (USB %2) but cannot be opened.</source>
        <translation>Die %1 wurde per Kabel angeschlossen gefunden (USB %2), lässt sich aber nicht öffnen.</translation>
    </message>
    <message>
        <source>The udev rule %1 lets the user at the seat open the mouse; the torvale package installs it as %2. Without the package, copy it to /etc/udev/rules.d. Then run: %3 &amp;&amp; %4</source>
        <translation>Die udev-Regel %1 erlaubt dem an diesem Rechner angemeldeten Benutzer, die Maus zu öffnen; das Paket torvale installiert sie als %2. Ohne das Paket kopieren Sie sie nach /etc/udev/rules.d. Führen Sie dann aus: %3 &amp;&amp; %4</translation>
    </message>
</context>
<context>
    <name>Profile</name>
    <message>
        <source>the current level %1 is above the level count %2</source>
        <translation>die aktuelle Stufe %1 liegt über der Zahl der Stufen (%2)</translation>
    </message>
    <message>
        <source>At Least One Left Key: one button must keep &quot;Left Key&quot;</source>
        <translation>Mindestens eine Taste muss als linke Maustaste belegt bleiben („Linke Taste“)</translation>
    </message>
    <message>
        <source>a fraction</source>
        <translation>eine Kommazahl</translation>
    </message>
    <message>
        <source>an object</source>
        <translation>ein Objekt</translation>
    </message>
    <message>
        <source>a list</source>
        <translation>eine Liste</translation>
    </message>
    <message>
        <source>a null</source>
        <translation>null</translation>
    </message>
    <message>
        <source>a boolean</source>
        <translation>ein Wahrheitswert</translation>
    </message>
    <message>
        <source>a string</source>
        <translation>eine Zeichenkette</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>eine Zahl</translation>
    </message>
    <message>
        <source>must be an object, not %1</source>
        <translation>muss ein Objekt sein, ist aber %1</translation>
    </message>
    <message>
        <source>must be a list, not %1</source>
        <translation>muss eine Liste sein, ist aber %1</translation>
    </message>
    <message>
        <source>must be a whole number, not %1</source>
        <translation>muss eine ganze Zahl sein, ist aber %1</translation>
    </message>
    <message>
        <source>must be true or false, not %1</source>
        <translation>muss true oder false sein, ist aber %1</translation>
    </message>
    <message>
        <source>must be a string, not %1</source>
        <translation>muss eine Zeichenkette sein, ist aber %1</translation>
    </message>
    <message>
        <source>must be %1</source>
        <translation>muss %1 sein</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>fehlt</translation>
    </message>
    <message>
        <source>%1 is outside %2 to %3</source>
        <translation>%1 liegt außerhalb von %2 bis %3</translation>
    </message>
    <message>
        <source>%1 Hz is not a rate the %2 offers (%3)</source>
        <translation>%1 Hz ist keine Abfragerate, die die %2 bietet (%3)</translation>
    </message>
    <message>
        <source>the mouse has debounce rows A to E only</source>
        <translation>die Maus kennt nur die Entprellzeiten A bis E</translation>
    </message>
    <message>
        <source>has %1 levels, not %2</source>
        <translation>hat %1 Stufen statt %2</translation>
    </message>
    <message>
        <source>has %1 buttons, not %2</source>
        <translation>hat %1 Tasten statt %2</translation>
    </message>
    <message>
        <source>given twice</source>
        <translation>doppelt angegeben</translation>
    </message>
    <message>
        <source>polling rate</source>
        <translation>Abfragerate</translation>
    </message>
    <message>
        <source>debounce time</source>
        <translation>Entprellzeit</translation>
    </message>
    <message>
        <source>lift-off distance</source>
        <translation>Lift-off-Distanz</translation>
    </message>
    <message>
        <source>angle snapping</source>
        <translation>Winkelfang</translation>
    </message>
    <message>
        <source>motion sync</source>
        <translation>Motion Sync</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>LED</translation>
    </message>
    <message>
        <source>DPI levels</source>
        <translation>DPI-Stufen</translation>
    </message>
    <message>
        <source>button functions</source>
        <translation>Tastenbelegung</translation>
    </message>
    <message>
        <source>%1: already held</source>
        <translation>%1: bereits so eingestellt</translation>
    </message>
    <message>
        <source>%1: written</source>
        <translation>%1: übernommen</translation>
    </message>
    <message>
        <source>%1: refused by the mouse</source>
        <translation>%1: von der Maus abgelehnt</translation>
    </message>
    <message>
        <source>%1: refused by the mouse, which holds</source>
        <translation>%1: von der Maus abgelehnt, sie hat</translation>
    </message>
    <message>
        <source>%1: not verified, the mouse stopped answering</source>
        <translation>%1: nicht bestätigt, die Maus antwortet nicht mehr</translation>
    </message>
    <message>
        <source>%1: not reached</source>
        <translation>%1: nicht mehr ausgeführt</translation>
    </message>
    <message>
        <source>%1: not written:</source>
        <translation>%1: nicht übernommen:</translation>
    </message>
    <message>
        <source>1 setting already held</source>
        <translation>1 Einstellung war bereits so eingestellt</translation>
    </message>
    <message>
        <source>%1 settings already held</source>
        <translation>%1 Einstellungen waren bereits so eingestellt</translation>
    </message>
    <message>
        <source>line %1: not valid JSON</source>
        <translation>Zeile %1: kein gültiges JSON</translation>
    </message>
    <message>
        <source>%1 DPI is above this model&apos;s %2</source>
        <translation>%1 DPI liegt über dem Höchstwert dieses Modells (%2)</translation>
    </message>
    <message>
        <source>%1 DPI is below the lowest, %2</source>
        <translation>%1 DPI liegt unter dem Mindestwert (%2)</translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>the document</source>
        <translation>das Dokument</translation>
    </message>
    <message>
        <source>profile format</source>
        <translation>Profilformat</translation>
    </message>
    <message>
        <source>profile version</source>
        <translation>Profilversion</translation>
    </message>
    <message>
        <source>model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>LED state</source>
        <translation>LED-Status</translation>
    </message>
    <message>
        <source>LED effect</source>
        <translation>LED-Effekt</translation>
    </message>
    <message>
        <source>number of DPI levels</source>
        <translation>Zahl der DPI-Stufen</translation>
    </message>
    <message>
        <source>current DPI level</source>
        <translation>aktuelle DPI-Stufe</translation>
    </message>
    <message>
        <source>list of DPI levels</source>
        <translation>Liste der DPI-Stufen</translation>
    </message>
    <message>
        <source>level %1:</source>
        <translation>Stufe %1:</translation>
    </message>
    <message>
        <source>colour of level %1:</source>
        <translation>Farbe der Stufe %1:</translation>
    </message>
    <message>
        <source>button %1:</source>
        <translation>Taste %1:</translation>
    </message>
</context>
<context>
    <name>ProfileQuoted</name>
    <message>
        <source>profile: %1: %2</source>
        <translation>Profil: %1: %2</translation>
    </message>
    <message>
        <source>profile: %1: larger than %2 MiB, not a profile</source>
        <translation>Profil: %1: größer als %2 MiB, also kein Profil</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a rate in Hz or &quot;Unknown (N)&quot;</source>
        <translation>„%1“ ist weder eine Abfragerate in Hz noch „Unknown (N)“</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a debounce letter A to E</source>
        <translation>„%1“ ist keine Entprellzeit von A bis E</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not &quot;low&quot; or &quot;high&quot;</source>
        <translation>„%1“ ist weder „low“ noch „high“</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not &quot;static&quot; or &quot;breath&quot;</source>
        <translation>„%1“ ist weder „static“ noch „breath“</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a colour #RRGGBB</source>
        <translation>„%1“ ist keine Farbe im Format #RRGGBB</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a button function</source>
        <translation>„%1“ ist keine Tastenfunktion</translation>
    </message>
    <message>
        <source>profile: %1: not a regular file (a pipe, a device or a socket)</source>
        <translation>Profil: %1: keine reguläre Datei (eine Pipe, ein Gerät oder ein Socket)</translation>
    </message>
    <message>
        <source>%1, not %2</source>
        <translation>%1 statt %2</translation>
    </message>
    <message>
        <source>%1, not %2;</source>
        <translation>%1 statt %2;</translation>
    </message>
    <message>
        <source>line %1 of %2: not valid JSON</source>
        <translation>Zeile %1 von %2: kein gültiges JSON</translation>
    </message>
    <message>
        <source>unknown key &quot;%1&quot;</source>
        <translation>unbekannter Schlüssel „%1“</translation>
    </message>
</context>
<context>
    <name>SwayFocusWatcher</name>
    <message>
        <source>cannot reach sway at %1: the path is too long</source>
        <translation>sway ist unter %1 nicht erreichbar: der Pfad ist zu lang</translation>
    </message>
    <message>
        <source>cannot reach sway at %1: %2</source>
        <translation>sway ist unter %1 nicht erreichbar: %2</translation>
    </message>
</context>
<context>
    <name>TrayCompanion</name>
    <message>
        <source>No mouse</source>
        <translation>Keine Maus verbunden</translation>
    </message>
    <message>
        <source>%1 asleep or off</source>
        <translation>%1 im Ruhezustand oder ausgeschaltet</translation>
    </message>
    <message>
        <source>%1: resetting</source>
        <translation>%1: wird zurückgesetzt</translation>
    </message>
    <message>
        <source>%1: %2 %, charging</source>
        <translation>%1: %2 %, wird aufgeladen</translation>
    </message>
    <message>
        <source>%1: %2 %</source>
        <translation>%1: %2 %</translation>
    </message>
    <message>
        <source>%1 battery low: %2 %</source>
        <translation>%1: Akku schwach (%2 %)</translation>
    </message>
    <message>
        <source>%1 battery critically low: %2 %</source>
        <translation>%1: Akku fast leer (%2 %)</translation>
    </message>
    <message>
        <source>%1 fully charged</source>
        <translation>%1 vollständig aufgeladen</translation>
    </message>
    <message>
        <source>Torvale is still running in the tray; quit it from the tray icon&apos;s menu.</source>
        <translation>Torvale läuft im Infobereich weiter; beenden Sie es über das Menü des Symbols im Infobereich.</translation>
    </message>
    <message>
        <source>No saved profiles</source>
        <translation>Keine gespeicherten Profile</translation>
    </message>
    <message>
        <source>The autostart entry could not be written: %1</source>
        <translation>Der Autostart-Eintrag konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The autostart entry could not be removed: %1</source>
        <translation>Der Autostart-Eintrag konnte nicht entfernt werden: %1</translation>
    </message>
    <message>
        <source>The preferences could not be saved: %1</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>&amp;Show Torvale</source>
        <translation>Torvale an&amp;zeigen</translation>
    </message>
    <message>
        <source>&amp;Profiles</source>
        <translation>&amp;Profile</translation>
    </message>
    <message>
        <source>Start with the &amp;desktop</source>
        <translation>Beim &amp;Anmelden starten</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Level &amp;%1: %2 DPI</source>
        <translation>Stufe &amp;%1: %2 DPI</translation>
    </message>
    <message>
        <source>%1 does not answer properly</source>
        <translation>%1 antwortet nicht richtig</translation>
    </message>
    <message>
        <source>%1: battery level unknown, charging</source>
        <translation>%1: Akkustand unbekannt, wird aufgeladen</translation>
    </message>
    <message>
        <source>%1: battery level unknown</source>
        <translation>%1: Akkustand unbekannt</translation>
    </message>
    <message>
        <source>DPI btn Error</source>
        <translation>Die DPI-Stufe konnte nicht gewechselt werden.</translation>
    </message>
    <message>
        <source>Follow the active &amp;application</source>
        <translation>Der aktiven Anwendung &amp;folgen</translation>
    </message>
    <message>
        <source>No automatic profile active</source>
        <translation>Kein automatisches Profil aktiv</translation>
    </message>
    <message>
        <source>Automatic profile: %1</source>
        <translation>Automatisches Profil: %1</translation>
    </message>
    <message>
        <source>The rules file could not be written: %1</source>
        <translation>Die Regeldatei konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Following the active application on %1</source>
        <translation>Folgt der aktiven Anwendung auf %1</translation>
    </message>
    <message>
        <source>&amp;Battery…</source>
        <translation>Ak&amp;ku…</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the battery&apos;s level, then the time left</comment>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>WindowSeams</name>
    <message>
        <source>Profiles (*.json)</source>
        <translation>Profile (*.json)</translation>
    </message>
</context>
<context>
    <name>X11FocusWatcher</name>
    <message>
        <source>cannot connect to the X11 display %1</source>
        <translation>keine Verbindung zum X11-Display %1</translation>
    </message>
    <message>
        <source>the X11 display did not answer</source>
        <translation>das X11-Display hat nicht geantwortet</translation>
    </message>
</context>
</TS>
