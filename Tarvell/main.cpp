#include "IBuzzerDriver.h"
#include "IPowerModel.h"
#include "IViewManager.h"
#include "InterruptHandler.h"
#include "LocalTimeZone.h"
#include "TarvellApplication.h"

#include <QApplication>
#include <QGst/Init>

int main(int argc, char** argv)
{
    // Before the toolkit and its threads: it changes the environment.
    LocalTimeZone::ReadOnce();
    QApplication toolkit(argc, argv);
    QGst::init();

    // The application object runs the whole start-up and lives until the process ends.
    auto* application = new TarvellApplication();
    toolkit.installEventFilter(application->GetBuzzerDriver());
    toolkit.installEventFilter(application->GetPowerModel());
    application->GetViewManager()->Show();
    InterruptHandler interrupts(application);

    return toolkit.exec();
}
