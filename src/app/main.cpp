// The program body: the main window first, then the data modules in their
// fixed order, then the event loop. The start-up loading itself runs from
// the main window once it is on screen.

#include "app/ProgramServices.h"
#include "core/ui/DialogLaunchers.h"
#include "core/ui/MainForm.h"

#include "core/CoreStartup.h"
#include "core/KeychainSecretStore.h"
#include "core/dmTormeli.h"

#include "results/ui/ProgramReportEngine.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(TdmTormeli::ApplicationName());
    QCoreApplication::setOrganizationName(QStringLiteral("Halvix"));
    InstallProgramHooks();

    // Secrets go to the desktop session's store; without one they live for
    // this run only.
    TKeychainSecretStore secrets;
    TScopedHost<ISecretStore> secretStore(secrets);

    int rc = 1;
    {
        TfmMain mainWindow;
        TProgramServices services(mainWindow);
        TCoreModules modules;
        {
            // The data modules talk to the window from their creation on;
            // it leaves them before they go.
            TScopedHost<IMainFormHost> window(mainWindow);
            if (!modules.Create())
                return 1;
            // The LCA report module follows the LCA reference data.
            TReportLCAModule reportLCA;
            mainWindow.SetCommandLine(QCoreApplication::arguments().mid(1));
            mainWindow.show();
            rc = QApplication::exec();
            FreeAboutBox();
            HideWaitingForm();
        }
    }
    return rc;
}
