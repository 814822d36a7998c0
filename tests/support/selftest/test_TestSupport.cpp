/*
 * Makes the reference-file and reference-image checks fail on purpose and examines what they
 * report. Failures runs a block of checks under gtest's interceptor, which turns an expected
 * failure into a string to search. The fixtures point the data and output folders into a temporary
 * directory; a test plants a reference there, runs a check, then looks at the message, the output
 * left behind and the reference itself. ScopedWriteGolden switches the same checks to rewriting
 * through an environment variable, which is shared by the whole process and therefore cleared
 * before each fixture test. The closing test is separate and feeds single entities to the STEP
 * reader.
 */
#include "support/StepReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using TestSupport::ImageTolerance;

namespace
{

// Runs the checks and hands back the messages of the failures they recorded,
// instead of failing this test.
template <class F> std::vector<std::string> Failures(F checks)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter spy(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // The reporter takes over from gtest for this inner scope and the current thread. Once the
        // brace is left, a failed check counts against the running test again. A fatal assertion
        // inside checks returns from the lambda, not from the test.
        checks();
    }
    // Results that are no failures, such as a skip, are left out. The order is that of recording,
    // so index 0 is the first failure.
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        if (results.GetTestPartResult(i).failed())
            messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

// An empty part is found in every text, so an expected string left empty would check nothing.
bool Contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// Rewriting lasts as long as the object. The destructor unsets the variable instead of restoring
// an earlier value, so of two nested objects the inner one ends it for both.
class ScopedWriteGolden
{
  public:
    ScopedWriteGolden() { qputenv("VARNOK_WRITE_GOLDEN", "1"); }
    ~ScopedWriteGolden() { qunsetenv("VARNOK_WRITE_GOLDEN"); }
};

// The helpers over a throw-away reference folder and output folder.
class SupportTest : public ::testing::Test
{
  protected:
    // The members are built before this runs, so the folders already point into tmp. If the
    // directory could not be made, the fatal failure keeps gtest from running the test body.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        qunsetenv("VARNOK_WRITE_GOLDEN"); // a refresh run must not change what is tried here
    }

    // Creates the parent folders first, because QFile does not. The file is closed, and so
    // flushed, when f goes out of scope, before a check can read it. The assertion leaves Store
    // alone; the calling test goes on.
    void Store(const QString &relPath, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(TestDataPath(relPath)).absolutePath());
        QFile f(TestDataPath(relPath));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened and an empty one both give an empty array; use QFile::exists to
    // tell them apart. Without QIODevice::Text the CR LF pairs come back as stored.
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Must stay declared before folders, whose paths are made from it. Destruction runs the other
    // way round, so folders goes while the directory still exists.
    QTemporaryDir tmp;
    TestSupport::ScopedTestFolders folders{tmp.filePath(QStringLiteral("data")),
                                           tmp.filePath(QStringLiteral("out"))};
};

using GoldenFile = SupportTest;

// The lines end in CR LF so that a lost CR can be told from other changes: "first line" is ten
// bytes, which puts its CR in column 11.
const QByteArray kReference = "first line\r\nsecond line\r\nthird line\r\n";

} // namespace

// Runs without the fixture, so these are the folders used when nothing redirects them. The two
// sample files must exist there.
TEST(TestSupportPaths, FoldersOfTheSourceTree)
{
    EXPECT_TRUE(QFileInfo(TestDataPath(QStringLiteral("pird/worked.pird"))).isFile());
    EXPECT_TRUE(QFileInfo(AppDataPath(QStringLiteral("dico.kbm"))).isFile());
    EXPECT_EQ(TestDataPath(QStringLiteral("a/b.txt")), TestDataPath() + QStringLiteral("/a/b.txt"));
    EXPECT_TRUE(TestOutputPath().endsWith(QStringLiteral("/test-output")));
}

TEST_F(GoldenFile, EqualBytesPassAndLeaveNoOutput)
{
    // The name is given once as a QString and once as a plain literal, so both forms have to
    // compile and find the same reference.
    Store(QStringLiteral("sub/ref.txt"), kReference);
    EXPECT_TRUE(Failures([&] { EXPECT_GOLDEN(QStringLiteral("sub/ref.txt"), kReference); }).empty());
    EXPECT_TRUE(Failures([&] { EXPECT_GOLDEN("sub/ref.txt", kReference); }).empty());
    EXPECT_FALSE(QFile::exists(TestOutputPath(QStringLiteral("golden/sub/ref.txt"))));

    // An output left by an earlier failing run goes once the output is right.
    Failures([&] { EXPECT_GOLDEN("sub/ref.txt", QByteArray("other")); });
    // Asserted first, as the check for its removal below would also hold if no output had ever
    // been written.
    ASSERT_TRUE(QFile::exists(TestOutputPath(QStringLiteral("golden/sub/ref.txt"))));
    EXPECT_TRUE(Failures([&] { EXPECT_GOLDEN("sub/ref.txt", kReference); }).empty());
    EXPECT_FALSE(QFile::exists(TestOutputPath(QStringLiteral("golden/sub/ref.txt"))));
}

TEST_F(GoldenFile, AChangeFailsNamingTheFirstLineThatDiffers)
{
    // where is the text expected after "first difference at "; the two shown strings are the
    // excerpts of the reference and of the actual bytes.
    struct Row {
        const char *name;
        QByteArray actual;
        std::string where, shownExpected, shownActual;
    };
    const Row rows[] = {
        {"one byte", "first line\r\nsecond Line\r\nthird line\r\n", "line 2, column 8",
         "expected: \"second line\\r\"", "actual:   \"second Line\\r\""},
        {"lost CR", "first line\nsecond line\r\nthird line\r\n", "line 1, column 11",
         "expected: \"first line\\r\"", "actual:   \"first line\""},
        {"a line more", kReference + "fourth\r\n", "line 4, column 1", "expected: (end of file)",
         "actual:   \"fourth\\r\""},
        {"last line cut", "first line\r\nsecond line\r\n", "line 3, column 1", "expected: \"third line\\r\"",
         "actual:   (end of file)"},
        {"no line break at the end", "first line\r\nsecond line\r\nthird line\r", "the end of line 3",
         "the expected text ends with a line break", "the actual one does not"},
        {"empty", "", "line 1, column 1", "expected: \"first line\\r\"", "actual:   (end of file)"},
        {"control byte", "first\x01line\r\nsecond line\r\nthird line\r\n", "line 1, column 6",
         "expected: \"first line\\r\"", "actual:   \"first\\x01line\\r\""},
    };
    Store(QStringLiteral("ref.txt"), kReference);
    const QString output = TestOutputPath(QStringLiteral("golden/ref.txt"));
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<std::string> failures = Failures([&] { EXPECT_GOLDEN("ref.txt", r.actual); });
        // Fatal, since the first message is read right below.
        ASSERT_EQ(failures.size(), 1u);
        const std::string &m = failures[0];
        EXPECT_TRUE(Contains(m, "first difference at " + r.where)) << m;
        EXPECT_TRUE(Contains(m, r.shownExpected)) << m;
        EXPECT_TRUE(Contains(m, r.shownActual)) << m;
        // The message quotes the argument as it is spelled in the call, so renaming r or its field
        // changes this text.
        EXPECT_TRUE(
            Contains(m, "r.actual differs from the reference " + TestDataPath("ref.txt").toStdString()))
            << m;
        EXPECT_TRUE(Contains(m, "The actual output is in " + output.toStdString())) << m;
        EXPECT_TRUE(Contains(m, "VARNOK_WRITE_GOLDEN=1")) << m;
        // The rows share one output file, so this also shows that a later failure replaces the
        // output of the row before. The reference must stay untouched outside write mode.
        EXPECT_EQ(Read(output), r.actual);
        EXPECT_EQ(Read(TestDataPath(QStringLiteral("ref.txt"))), kReference);
    }
}

TEST_F(GoldenFile, LongLinesAreShownAroundTheDifference)
{
    const QByteArray line(500, 'a');
    QByteArray changed = line;
    // Index 300 counts from 0, so the message has to say column 301.
    changed[300] = 'b';
    Store(QStringLiteral("long.txt"), line);
    const std::vector<std::string> failures = Failures([&] { EXPECT_GOLDEN("long.txt", changed); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(Contains(failures[0], "line 1, column 301")) << failures[0];
    // The excerpt starts 60 bytes before the difference, with dots for what was cut. A line shown
    // whole would have 300 times a in front of the b, which the check for a run of 200 rules out.
    EXPECT_TRUE(Contains(failures[0], "actual:   ...\"" + std::string(60, 'a') + "b")) << failures[0];
    EXPECT_FALSE(Contains(failures[0], std::string(200, 'a'))) << failures[0];
}

TEST_F(GoldenFile, AMissingOrMisplacedReferenceFails)
{
    std::vector<std::string> failures = Failures([&] { EXPECT_GOLDEN("none/ref.txt", kReference); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(Contains(failures[0], "no reference " + TestDataPath("none/ref.txt").toStdString()));
    // The output is written even without a reference to compare with.
    EXPECT_EQ(Read(TestOutputPath(QStringLiteral("golden/none/ref.txt"))), kReference);

    // The output must not land outside its folder, nor a rewrite on another file.
    const ScopedWriteGolden write;
    // Write mode is on so that a wrongly accepted path would leave a file behind. The cases are a
    // parent folder, an absolute path, a path that climbs out halfway and an empty name.
    for (const QString &bad : {QStringLiteral("../ref.txt"), tmp.filePath(QStringLiteral("ref.txt")),
                               QStringLiteral("a/../../ref.txt"), QString()}) {
        failures = Failures([&] { EXPECT_GOLDEN(bad, kReference); });
        ASSERT_EQ(failures.size(), 1u) << bad.toStdString();
        EXPECT_TRUE(Contains(failures[0], "must be a path relative")) << failures[0];
    }
    // From the data folder "../ref.txt" and "a/../../ref.txt" both lead to this place, and the
    // absolute path names it directly.
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("ref.txt"))));
}

TEST_F(GoldenFile, WriteGoldenRewritesOrCreatesTheReference)
{
    Store(QStringLiteral("ref.txt"), kReference);
    const QByteArray changed = "first line\r\nsecond line\r\n";
    {
        // The inner scope ends write mode before the references are read back and compared in the
        // normal way below.
        const ScopedWriteGolden write;
        EXPECT_TRUE(Failures([&] { EXPECT_GOLDEN("ref.txt", changed); }).empty());
        EXPECT_TRUE(Failures([&] { EXPECT_GOLDEN("new/dir/ref.txt", kReference); }).empty());
    }
    EXPECT_EQ(Read(TestDataPath(QStringLiteral("ref.txt"))), changed);
    EXPECT_EQ(Read(TestDataPath(QStringLiteral("new/dir/ref.txt"))), kReference);
    EXPECT_FALSE(QFile::exists(TestOutputPath(QStringLiteral("golden/ref.txt"))));
    // Without the variable the new references hold.
    EXPECT_TRUE(Failures([&] { EXPECT_GOLDEN("ref.txt", changed); }).empty());
    // The old text now fails, which shows that the comparison is on again and that the reference
    // really changed.
    EXPECT_EQ(Failures([&] { EXPECT_GOLDEN("ref.txt", kReference); }).size(), 1u);
}

// ---------------------------------------------------------------------------
// Images

namespace
{

// A small picture with an alpha gradient, so that every channel counts.
QImage Picture()
{
    // Pixel (5, 3) is red 16 * 5 = 80, green 30 * 3 = 90, blue 100, alpha 255 - 50 = 205. The
    // largest x and y give 240, 210 and alpha 105; a bigger picture must keep the values within 0
    // to 255, as qRgba cuts off higher bits.
    QImage img(16, 8, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgba(16 * x, 30 * y, 100, 255 - 10 * x));
    return img;
}

// The image comes by value and detaches when written, so the caller's picture stays as it was and
// calls can be nested.
QImage WithPixel(QImage img, int x, int y, QRgb colour)
{
    img.setPixel(x, y, colour);
    return img;
}

class ImageFile : public SupportTest
{
  protected:
    void SetUp() override
    {
        SupportTest::SetUp();
        // The check is given "draw/pic"; the folder images and the ending .png are added by it, so
        // the reference has to be planted under the full name.
        const QString ref = TestDataPath(QStringLiteral("images/draw/pic.png"));
        QDir().mkpath(QFileInfo(ref).absolutePath());
        ASSERT_TRUE(Picture().save(ref, "PNG"));
    }
    // Initialised after the base class, whose folders member has redirected the paths by then.
    const QString actualOut = TestOutputPath(QStringLiteral("images/draw/pic.png"));
    const QString diffOut = TestOutputPath(QStringLiteral("images/draw/pic.diff.png"));
};

} // namespace

TEST_F(ImageFile, PassesWithinTheToleranceAndFailsBeyond)
{
    const QRgb p = Picture().pixel(5, 3); // 80, 90, 100, 205
    struct Row {
        const char *name;
        QImage image;
        ImageTolerance tolerance;
        int failures;
    };
    // A bare number is the difference allowed per channel, limit included: red off by 3 passes
    // with 3 and fails with 2. The second value of ImageTolerance is how many pixels may exceed
    // it. Alpha counts like the colours.
    const Row rows[] = {
        {"equal", Picture(), 0, 0},
        {"same pixels in another format", Picture().convertToFormat(QImage::Format_RGBA8888), 0, 0},
        {"red off by 3, tolerance 3", WithPixel(Picture(), 5, 3, qRgba(83, 90, 100, 205)), 3, 0},
        {"red off by 3, tolerance 2", WithPixel(Picture(), 5, 3, qRgba(83, 90, 100, 205)), 2, 1},
        {"alpha off by 1", WithPixel(Picture(), 5, 3, qRgba(80, 90, 100, 204)), 0, 1},
        {"one pixel allowed", WithPixel(Picture(), 5, 3, qRgb(0, 0, 0)), ImageTolerance(0, 1), 0},
        {"two pixels, one allowed", WithPixel(WithPixel(Picture(), 5, 3, qRgb(0, 0, 0)), 0, 0, qRgb(0, 0, 0)),
         ImageTolerance(0, 1), 1},
    };
    // The rows spell out the colours next to this pixel's, so they mean what their names say only
    // while Picture gives this value.
    ASSERT_EQ(p, qRgba(80, 90, 100, 205));
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const auto failures = Failures([&] { EXPECT_IMAGE("draw/pic", r.image, r.tolerance); });
        EXPECT_EQ(int(failures.size()), r.failures);
        // A passing row that follows a failing one, such as "one pixel allowed", also shows that
        // the images left before are removed.
        EXPECT_EQ(QFile::exists(actualOut), r.failures > 0);
        EXPECT_EQ(QFile::exists(diffOut), r.failures > 0);
    }
}

TEST_F(ImageFile, AFailureNamesTheWorstPixelAndLeavesTheImages)
{
    // Red at (5, 3) goes from 80 to 90, off by 10. At (9, 6) the alpha goes from 255 - 90 = 165 to
    // 205, off by 40, which makes it the worst pixel: #A5 becomes #CD.
    const QImage changed =
        WithPixel(WithPixel(Picture(), 5, 3, qRgba(90, 90, 100, 205)), 9, 6, qRgba(144, 180, 100, 205));
    const auto failures = Failures([&] { EXPECT_IMAGE("draw/pic", changed, 4); });
    ASSERT_EQ(failures.size(), 1u);
    const std::string &m = failures[0];
    EXPECT_TRUE(Contains(m, "changed differs from the reference")) << m;
    EXPECT_TRUE(Contains(m, "2 pixels off by more than 4 in a channel (0 allowed)")) << m;
    EXPECT_TRUE(Contains(m, "the largest difference, 40, at (9, 6): expected #A590B464, actual #CD90B464"))
        << m;
    EXPECT_TRUE(Contains(m, "The actual image is in " + actualOut.toStdString())) << m;
    EXPECT_TRUE(Contains(m, "The differences (red) are in " + diffOut.toStdString())) << m;

    QImage actual(actualOut);
    ASSERT_FALSE(actual.isNull());
    // QImage's comparison needs equal formats too, and the PNG reader chooses its own.
    EXPECT_EQ(actual.convertToFormat(QImage::Format_ARGB32), changed);
    QImage diff(diffOut);
    ASSERT_EQ(diff.size(), changed.size());
    EXPECT_EQ(diff.pixel(5, 3), qRgb(255, 0, 0));
    EXPECT_EQ(diff.pixel(9, 6), qRgb(255, 0, 0));
    EXPECT_NE(diff.pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(ImageFile, SizeMissingReferenceAndNullImageFail)
{
    // One row short. Images of different size are not compared pixel by pixel, so the actual image
    // is kept but there is no difference image.
    auto failures = Failures([&] { EXPECT_IMAGE("draw/pic", Picture().copy(0, 0, 16, 7), 0); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(Contains(failures[0], "is 16 x 7 pixels, the reference")) << failures[0];
    EXPECT_TRUE(Contains(failures[0], " 16 x 8\n")) << failures[0];
    EXPECT_TRUE(QFile::exists(actualOut));
    EXPECT_FALSE(QFile::exists(diffOut));

    failures = Failures([&] { EXPECT_IMAGE("draw/none", Picture(), 0); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(
        Contains(failures[0],
                 "no reference image " + TestDataPath(QStringLiteral("images/draw/none.png")).toStdString()));
    EXPECT_TRUE(QFile::exists(TestOutputPath(QStringLiteral("images/draw/none.png"))));

    failures = Failures([&] { EXPECT_IMAGE("draw/pic", QImage(), 0); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(Contains(failures[0], "null image"));
    failures = Failures([&] { EXPECT_IMAGE("../pic", Picture(), 0); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(Contains(failures[0], "must be a path relative"));
}

TEST_F(ImageFile, WriteGoldenRewritesOrCreatesTheReference)
{
    // qRgb sets alpha to 255, so this pixel differs from the original in its alpha as well.
    const QImage changed = WithPixel(Picture(), 5, 3, qRgb(0, 0, 0));
    {
        const ScopedWriteGolden write;
        EXPECT_TRUE(Failures([&] { EXPECT_IMAGE("draw/pic", changed, 0); }).empty());
        EXPECT_TRUE(Failures([&] { EXPECT_IMAGE("draw/new/pic", Picture(), 0); }).empty());
    }
    EXPECT_FALSE(QFile::exists(actualOut));
    EXPECT_EQ(
        QImage(TestDataPath(QStringLiteral("images/draw/pic.png"))).convertToFormat(QImage::Format_ARGB32),
        changed);
    EXPECT_TRUE(Failures([&] { EXPECT_IMAGE("draw/pic", changed, 0); }).empty());
    EXPECT_EQ(Failures([&] { EXPECT_IMAGE("draw/pic", Picture(), 0); }).size(), 1u);
    EXPECT_TRUE(Failures([&] { EXPECT_IMAGE("draw/new/pic", Picture(), 0); }).empty());
}

// The step reader takes an IFC file as an IFC program does: it refuses what
// the schema forbids, so that a test reading a writer's file with it fails
// on such a file.
TEST(StepReader, RefusesWhatTheSchemaForbids)
{
    // data is the single line of the DATA section. The accepted layer set refers to #2, which is
    // not in the file, so a reference without its target is no reason to refuse.
    const struct {
        const char *what;
        const char *data;
        bool read;
    } cases[] = {
        {"a layer set with its layer", "#1=IFCMATERIALLAYERSET((#2),$,$);", true},
        {"an empty layer set", "#1=IFCMATERIALLAYERSET((),$,$);", false},
        {"a body without items", "#1=IFCSHAPEREPRESENTATION(#2,'Body','SweptSolid',());", false},
        {"a property set whose properties are left out", "#1=IFCPROPERTYSET('g',$,'P',$,$);", false},
        {"a type whose property sets are left out", "#1=IFCWALLTYPE('g',$,'w',$,$,$,$,$,$,.NOTDEFINED.);",
         true},
        {"a type with an empty list of property sets", "#1=IFCWALLTYPE('g',$,'w',$,$,(),$,$,$,.NOTDEFINED.);",
         false},
        {"a direction of three ratios", "#1=IFCDIRECTION((0.,0.,1.));", true},
        {"a direction of one ratio", "#1=IFCDIRECTION((1.));", false},
        {"a direction of four ratios", "#1=IFCDIRECTION((0.,0.,1.,0.));", false},
        {"an attribute too few", "#1=IFCMATERIALLAYERSET((#2),$);", false},
        {"an entity the schema does not have", "#1=IFCFOO(1);", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TStepFile file = ReadStepFile(
            QStringLiteral("ISO-10303-21;\r\nDATA;\r\n%1\r\nENDSEC;\r\n").arg(QLatin1String(c.data)));
        EXPECT_EQ(file.error.isEmpty(), c.read) << file.error.toStdString();
        // A refused file hands back no entities at all, not the part read before the error.
        EXPECT_EQ(file.entities.size(), c.read ? 1 : 0);
    }
}
