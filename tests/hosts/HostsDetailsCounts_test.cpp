// The hosts details name each count in the singular for one and keep their text for every other
// count, in German and in the shipped English translation.
#include "HostsAnalysis.h"
#include "Messages.h"
#include "TestPaths.h"
#include "Translation.h"

#include <gtest/gtest.h>

namespace {

struct Language
{
    const char* baseName; // empty: the built-in German texts
    const char* redirectsOne;
    const char* redirectsOther; // with the count put in
    const char* filtersOne;
    const char* filtersOther;
};

class HostsDetailsCounts : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        msg::ResetMessagesToDefaults();
        MessagesLoaded = false;
    }
};

} // namespace

TEST_F(HostsDetailsCounts, OneAddressReadsInTheSingularInBothLanguages)
{
    const Language languages[] = {
        {"", "<br>1 Adresse wird umgeleitet auf", "<br>%1 Adressen werden umgeleitet auf",
         "<br>1 Adresse wird blockiert.", "<br>%1 Adressen werden blockiert."},
        {"en-us", "<br>1 address is redirected to", "<br>%1 addresses are redirected to",
         "<br>1 address is blocked.", "<br>%1 addresses are blocked."},
    };
    for (const Language& language : languages) {
        reset();
        if (*language.baseName)
            ASSERT_TRUE(LoadMessagesWithoutWindow(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/translation"),
                                                  QLatin1String(language.baseName)));
        for (const qint64 redirects : {0, 1, 2, 21}) {
            for (const qint64 filters : {0, 1, 2, 21}) {
                HostsCounts counts;
                counts.RedirectCount = int(redirects);
                counts.FilterCount = int(filters);
                const QString details = HostsDetailsText(counts);
                const std::string where = std::string(language.baseName) + " " + std::to_string(redirects) +
                                          "/" + std::to_string(filters) + ": " + details.toStdString();
                const QString redirectText =
                    redirects == 1 ? QString::fromUtf8(language.redirectsOne)
                                   : QString::fromUtf8(language.redirectsOther)
                                         .replace(QLatin1String("%1"), QString::number(redirects));
                const QString filterText = filters == 1
                                               ? QString::fromUtf8(language.filtersOne)
                                               : QString::fromUtf8(language.filtersOther)
                                                     .replace(QLatin1String("%1"), QString::number(filters));
                EXPECT_TRUE(details.contains(redirectText)) << where;
                EXPECT_TRUE(details.contains(filterText)) << where;
                // Both counts in the plural: the text exactly as the message gives it.
                if (redirects != 1 && filters != 1) {
                    QString general = msg::MESSAGEHTML_HV_ANALYSE_DETAILS;
                    general.replace(QLatin1String("%1"), QString::number(redirects))
                        .replace(QLatin1String("%2"), QString::number(filters));
                    EXPECT_EQ(details, general) << where;
                }
            }
        }
    }
}
