// Eigene Einstellungen, von Hand eingetragen
// Diese Datei liest Firefox nach prefs.js; was hier steht, gilt.

user_pref("browser.tabs.closeButtons", 3);
user_pref("browser.tabs.tabMinWidth", 120);
user_pref("browser.blink_allowed", false);
