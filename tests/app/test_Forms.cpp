// Every form of the program opens offscreen over the sample project, carries
// its object name (the translator finds its texts by it) and closes again.

#include "ProgramEnvironment.h"

#include "core/ui/AboutBox.h"
#include "core/ui/BigMessage.h"

#include "support/LoopbackServers.h"

#include <QApplication>
#include <QDir>
#include <QWindow>

#include <gtest/gtest.h>

namespace
{

const TRegisterForm aboutBox("fmAbout",
                             [](TProgramEnvironment &) { return std::unique_ptr<QWidget>(new TfmAbout); });
const TRegisterForm bigMessage("fmBigMessage", [](TProgramEnvironment &) {
    return std::unique_ptr<QWidget>(new TfmBigMessage);
});

TEST(ProgramForms, EveryFormOpensOffscreenAndCloses)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    // What the start-up itself asked (the file association) is not a form's.
    env.Form().Messages.clear();
    ASSERT_FALSE(RegisteredForms().empty());
    for (const TFormCase &c : RegisteredForms()) {
        SCOPED_TRACE(c.Name.toStdString());
        std::unique_ptr<QWidget> form = c.Create(env);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), c.Name);
        form->show();
        EXPECT_TRUE(
            WaitUntil([&] { return form->windowHandle() && form->windowHandle()->isExposed(); }, 5000));
        EXPECT_TRUE(form->isVisible());
        form->close();
    }
    EXPECT_TRUE(env.Form().Messages.isEmpty()) << env.Form().Messages.join(QLatin1Char('\n')).toStdString();
}

// Not a check: with VARNOK_SCREENSHOT naming a folder, each page users look
// at is drawn into <folder>/<case>.png.
TEST(ProgramForms, Screenshots)
{
    const QString folder = qEnvironmentVariable("VARNOK_SCREENSHOT");
    if (folder.isEmpty())
        GTEST_SKIP() << "VARNOK_SCREENSHOT not set";
    QDir().mkpath(folder);
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    for (const TScreenshotCase &c : RegisteredScreenshots()) {
        SCOPED_TRACE(c.Name.toStdString());
        env.OpenSample();
        const QImage image = c.Render(env);
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QDir(folder).filePath(c.Name + QStringLiteral(".png"))));
    }
}

const TRegisterScreenshot mainWindow("MainWindow",
                                     [](TProgramEnvironment &env) { return env.Form().grab().toImage(); });

} // namespace
