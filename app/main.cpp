#include "Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Only one copy runs; a second start ends at once, silently.
    if (!LinkpaceStartup::TakeSingleInstance())
        return 0;
    QApplication app(argc, argv);
    LinkpaceStartup startup;
    return startup.run(QApplication::arguments()).exitCode;
}
