// The upgrade wizard and the packaging tool join the walk of the forms; the
// wizard's choice page with two packages, one of them needing an earlier
// upgrade first, gets its screenshot.

#include "ProgramEnvironment.h"

#include "support/LoopbackServers.h"

#include "core/ui/PrepareUpgrade.h"
#include "core/ui/UpgradeWizard.h"

#include "core/HttpClient.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The set-up call needs the wizard's own type, so the pointer becomes one to QWidget only when it
// is handed over.
const TRegisterForm upgrade("fmUpgrade", [](TProgramEnvironment &) {
    auto wizard = std::make_unique<TfmUpgrade>();
    SetUpProgramUpgrade(*wizard);
    return std::unique_ptr<QWidget>(wizard.release());
});
const TRegisterForm prepare("fmPrepareUpgrade", [](TProgramEnvironment &) {
    return std::unique_ptr<QWidget>(new TfmPrepareUpgrade);
});

const TRegisterScreenshot choiceShot("UpgradeChoice", [](TProgramEnvironment &) {
    // Being static, this adds the test certificates once per process, and it must happen before
    // the wizard asks the HTTPS server for its list.
    static const bool trusted = AddTrustedCaCertificates(TestCaFile());
    Q_UNUSED(trusted);
    TLoopbackHttpsServer server;
    server.Listen();
    // With build 100 set below, the first package (minbld 0) can be installed directly, while the
    // second asks for build 120, which only the first brings.
    server.Answer(
        QStringLiteral("/upgrades/Varnok-upgrades.xml"), 200,
        "<upgrades>"
        "<upgrade name=\"Varnok.4.0.120.zip\" v1=\"4\" v2=\"0\" bld=\"120\" minbld=\"0\" beta=\"0\" "
        "lastWrite=\"20240301140509\" date=\"20240301150000\"><info>Corrections</info></upgrade>"
        "<upgrade name=\"Varnok.4.1.130.zip\" v1=\"4\" v2=\"1\" bld=\"130\" minbld=\"120\" beta=\"0\" "
        "lastWrite=\"20240601140509\" date=\"20240601150000\"><info>Nouveaut\xc3\xa9s</info></upgrade>"
        "</upgrades>");
    TfmUpgrade wizard;
    wizard.Settings().AppV1 = 4;
    wizard.Settings().AppV2 = 0;
    wizard.Settings().AppBuild = 100;
    wizard.Settings().UpgradeURL = server.Url(QStringLiteral("/upgrades/"));
    wizard.show();
    wizard.GoNext();
    // The list arrives while events are processed, so the grab waits for the wizard to finish; a
    // timeout is reported but still gives a picture.
    EXPECT_TRUE(WaitUntil([&] { return !wizard.Busy(); }));
    WaitUntilDrawn(wizard);
    return wizard.grab().toImage();
});

} // namespace
