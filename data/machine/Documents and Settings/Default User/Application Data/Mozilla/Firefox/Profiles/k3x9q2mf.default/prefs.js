# Mozilla User Preferences

/* Written by Firefox while it runs; changes made here while Firefox is open are lost. */

user_pref("app.update.lastUpdateTime.addon-background-update-timer", 1229012345);
user_pref("browser.bookmarks.restore_default_bookmarks", false);
user_pref("browser.history_expire_days.mirror", 9);
user_pref("browser.search.openintab", true);
user_pref("browser.startup.homepage", "http://www.example.de/");
user_pref("browser.startup.homepage_override.mstone", "rv:1.9.0.5");
user_pref("browser.tabs.closeButtons", 0);
user_pref("extensions.lastAppVersion", "3.0.5");
user_pref("layout.spellcheckDefault", 1);
user_pref("network.cookie.prefsMigrated", true);
user_pref("network.prefetch-next", true);
user_pref("spellchecker.dictionary", "de-DE");
