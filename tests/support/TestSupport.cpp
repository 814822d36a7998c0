/*
 * Checks bytes and rendered images against stored references, and runs command-line tools for
 * tests that read their files back. Both comparisons take the same path: refuse a path that leaves
 * the folder, load the reference, return success on a match and clear what an earlier failure
 * left, else either store the new reference or save the actual output and describe the difference.
 * The paths come from two process-wide roots, which ScopedTestFolders swaps and puts back. The
 * write switch is looked at after the comparison, so a matching reference is not rewritten.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// Hands out a reference to the static itself, not a copy, because ScopedTestFolders assigns
// through it; the compiled-in folder is just the starting value.
QString &DataRoot()
{
    static QString root = QStringLiteral(VARNOK_TEST_DATA);
    return root;
}

QString &OutputRoot()
{
    static QString root = QStringLiteral(VARNOK_TEST_OUTPUT);
    return root;
}

QString Below(const QString &root, const QString &relPath)
{
    // An empty relPath gives the root itself, with no slash at its end.
    return relPath.isEmpty() ? root : root + QLatin1Char('/') + relPath;
}

bool WriteGoldenAsked()
{
    // Any non-empty value asks for the rewrite, even 0; a variable set to nothing counts as not
    // set.
    return !qEnvironmentVariableIsEmpty("VARNOK_WRITE_GOLDEN");
}

std::string Std(const QString &text)
{
    return text.toStdString();
}

// A reference path must stay below its folder: an absolute or climbing one
// would have the output (or a rewrite) land on some other file.
bool IsPlainRelative(const QString &relPath)
{
    if (relPath.isEmpty() || QDir::isAbsolutePath(relPath))
        return false;
    // Whole path parts are compared, so "a/../b" is refused while "a..b" passes. The split knows
    // only '/', hence the separate test for a backslash, which parts folders on Windows.
    const QStringList parts = relPath.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral("..")) && !relPath.contains(QLatin1Char('\\'));
}

// QSaveFile writes beside the target and replaces it at commit(), so a write that fails halfway
// leaves the former file as it was.
bool Store(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

bool StoreImage(const QString &path, const QImage &image)
{
    // QImage::save makes no folders, and a name such as "dialogs/main" needs one below the images
    // folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

void Note(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// One line of a file as it can be read in a terminal: control bytes escaped
// (a lost CR must show), other bytes kept when the line is UTF-8, escaped
// when it is not. Long lines are cut to a window around `column`.
std::string Shown(const QByteArray &line, qsizetype column)
{
    constexpr qsizetype kBefore = 60, kAfter = 120;
    qsizetype from = 0, to = line.size();
    // Lines of up to 180 bytes are shown whole. For one of 500 bytes with column 200 the window is
    // bytes 140 to 319; with column 490 it is 430 to 499, as the line's end cuts it short.
    if (line.size() > kBefore + kAfter) {
        from = std::max<qsizetype>(0, column - kBefore);
        to = std::min(line.size(), from + kBefore + kAfter);
    }
    // The whole line is decoded, not the window, whose edges may cut a character in two. Stateless
    // makes a sequence left incomplete at the end an error, and the conversion to QString is what
    // runs the decoder, so it must come before hasError().
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8(line));
    const bool keepHigh = !utf8.hasError();
    std::string out = from > 0 ? "..." : "";
    out += '"';
    static const char hex[] = "0123456789ABCDEF";
    for (qsizetype i = from; i < to; ++i) {
        // Plain char may be signed; unsigned keeps c >> 4 within 0..15 as an index into hex and
        // lets the test for 0x80 and above work.
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f || (c >= 0x80 && !keepHigh))
            out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
        else
            out += char(c);
    }
    out += '"';
    if (to < line.size())
        out += "...";
    return out;
}

// The lines of a text; a line break at the very end starts no line.
QList<QByteArray> Lines(const QByteArray &text)
{
    // Splitting gives one item more than there are line breaks: "a\nb\n" gives "a", "b" and an
    // empty one, which is dropped, and an empty text gives a single empty item, which leaves no
    // lines.
    QList<QByteArray> lines = text.split('\n');
    if (text.isEmpty() || text.endsWith('\n'))
        lines.removeLast();
    return lines;
}

// An image as plain 8-bit channels, the same for every source format.
QImage Normal(const QImage &image)
{
    // ImageMatches reads the scan lines as QRgb, which needs this 32-bit layout with colours not
    // multiplied by alpha.
    return image.convertToFormat(QImage::Format_ARGB32);
}

int ChannelDistance(QRgb a, QRgb b)
{
    // The largest of the four differences, not their sum: a pixel off by 3 in red, green and blue
    // is at distance 3.
    return std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                     std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

std::string Hex(QRgb c)
{
    char text[16];
    // Alpha comes first, so opaque red reads #FFFF0000.
    std::snprintf(text, sizeof text, "#%08X", unsigned(c));
    return text;
}

} // namespace

QString TestDataPath(const QString &relPath)
{
    return Below(DataRoot(), relPath);
}

QString AppDataPath(const QString &relPath)
{
    return Below(QStringLiteral(VARNOK_APP_DATA), relPath);
}

QString TestOutputPath(const QString &relPath)
{
    return Below(OutputRoot(), relPath);
}

namespace TestSupport
{

// Expects texts that differ: when no line differs, the last return takes the line break at the end
// to be the difference.
std::string FirstDifference(const QByteArray &expected, const QByteArray &actual)
{
    const QList<QByteArray> e = Lines(expected);
    const QList<QByteArray> a = Lines(actual);
    for (qsizetype i = 0; i < std::max(e.size(), a.size()); ++i) {
        if (i < e.size() && i < a.size() && e[i] == a[i])
            continue;
        // Counted in bytes from 0 and printed from 1: "abc" against "abX" stops at 2 and reports
        // column 3. If one line begins the other, it stops at the shorter one's length.
        qsizetype column = 0;
        if (i < e.size() && i < a.size())
            while (column < e[i].size() && column < a[i].size() && e[i][column] == a[i][column])
                ++column;
        const std::string at = "line " + std::to_string(i + 1) + ", column " + std::to_string(column + 1);
        const std::string end = "(end of file)";
        return "first difference at " + at + "\n  expected: " + (i < e.size() ? Shown(e[i], column) : end) +
               "\n  actual:   " + (i < a.size() ? Shown(a[i], column) : end);
    }
    // The same lines: one text ends with a line break, the other not.
    return "first difference at the end of line " + std::to_string(e.size()) + ": the " +
           (expected.endsWith('\n') ? "expected" : "actual") + " text ends with a line break, the " +
           (expected.endsWith('\n') ? "actual" : "expected") + " one does not";
}

// The initialisers save the current roots before the body replaces them, so nested objects,
// destroyed in reverse order, each bring back the folders they found.
ScopedTestFolders::ScopedTestFolders(const QString &dataRoot, const QString &outputRoot)
    : FOldData(DataRoot()), FOldOutput(OutputRoot())
{
    DataRoot() = dataRoot;
    OutputRoot() = outputRoot;
}

ScopedTestFolders::~ScopedTestFolders()
{
    DataRoot() = FOldData;
    OutputRoot() = FOldOutput;
}

::testing::AssertionResult GoldenMatches(const char *, const char *bytesExpr, const QString &relPath,
                                         const QByteArray &actual)
{
    if (!IsPlainRelative(relPath))
        return ::testing::AssertionFailure()
               << "reference \"" << Std(relPath) << "\" must be a path relative to the test data folder";
    const QString reference = TestDataPath(relPath);
    const QString output = TestOutputPath(QStringLiteral("golden/") + relPath);

    QFile f(reference);
    // A reference that cannot be opened counts as missing. The flag is kept apart from the bytes
    // so that empty output matches an empty reference but not an absent one.
    const bool exists = f.open(QIODevice::ReadOnly);
    const QByteArray expected = exists ? f.readAll() : QByteArray();
    if (exists && expected == actual) {
        QFile::remove(output); // what an earlier failing run left
        return ::testing::AssertionSuccess();
    }

    if (WriteGoldenAsked()) {
        if (!Store(reference, actual))
            return ::testing::AssertionFailure() << "cannot write the reference " << Std(reference);
        Note(QLatin1String(exists ? "VARNOK_WRITE_GOLDEN: rewrote " : "VARNOK_WRITE_GOLDEN: created ") +
             reference);
        QFile::remove(output);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (exists)
        failure << bytesExpr << " differs from the reference " << Std(reference) << "\n"
                << FirstDifference(expected, actual) << "\n"
                << "  (expected " << expected.size() << " bytes, actual " << actual.size() << " bytes)\n";
    else
        failure << "no reference " << Std(reference) << " for " << bytesExpr << "\n";
    if (Store(output, actual))
        failure << "The actual output is in " << Std(output) << "\n";
    else
        failure << "The actual output could not be written to " << Std(output) << "\n";
    return failure << "Run the test with VARNOK_WRITE_GOLDEN=1 to store it as the reference.";
}

::testing::AssertionResult ImageMatches(const char *, const char *imageExpr, const char *,
                                        const QString &name, const QImage &image,
                                        const ImageTolerance &tolerance)
{
    if (!IsPlainRelative(name))
        return ::testing::AssertionFailure()
               << "image name \"" << Std(name) << "\" must be a path relative to the reference images";
    // Refused ahead of the comparison and the write mode, so the message names the null image
    // rather than a size mismatch or a failed save.
    if (image.isNull())
        return ::testing::AssertionFailure() << imageExpr << " is a null image";
    const QString reference = TestDataPath(QStringLiteral("images/") + name + QStringLiteral(".png"));
    const QString output = TestOutputPath(QStringLiteral("images/") + name + QStringLiteral(".png"));
    const QString diffOutput = TestOutputPath(QStringLiteral("images/") + name + QStringLiteral(".diff.png"));
    const QImage actual = Normal(image);

    QImage expected;
    // A file that is there but does not load as an image is treated like a missing reference.
    const bool exists = QFileInfo::exists(reference) && expected.load(reference);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    // Stays null unless both images have the same size; the end of the function tells by this
    // whether there are differences to save.
    QImage diff;
    if (!exists) {
        failure << "no reference image " << Std(reference) << " for " << imageExpr << "\n";
    } else if (expected.size() != actual.size()) {
        failure << imageExpr << " is " << actual.width() << " x " << actual.height()
                << " pixels, the reference " << Std(reference) << " " << expected.width() << " x "
                << expected.height() << "\n";
    } else {
        expected = Normal(expected);
        // The reference paled, the pixels beyond the tolerance in red, the
        // ones off by less in orange.
        diff = QImage(actual.size(), QImage::Format_RGB32);
        int differing = 0, worst = 0;
        QPoint worstAt;
        for (int y = 0; y < actual.height(); ++y) {
            const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
            const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
            auto *d = reinterpret_cast<QRgb *>(diff.scanLine(y));
            for (int x = 0; x < actual.width(); ++x) {
                const int distance = ChannelDistance(e[x], a[x]);
                // Strictly greater, so worstAt is the first pixel, row by row, that has the
                // largest distance.
                if (distance > worst) {
                    worst = distance;
                    worstAt = QPoint(x, y);
                }
                // The tolerance itself still passes: with channel 2, a distance of 2 is painted
                // orange and 3 is counted and painted red.
                if (distance > tolerance.channel) {
                    ++differing;
                    d[x] = qRgb(255, 0, 0);
                } else if (distance > 0) {
                    d[x] = qRgb(255, 160, 0);
                } else {
                    // Maps grey 0..255 to 192..255, pale enough for the marked pixels to stand
                    // out.
                    const int grey = 192 + qGray(e[x]) / 4;
                    d[x] = qRgb(grey, grey, grey);
                }
            }
        }
        // Returns ahead of the write mode, so an image within the tolerance leaves the reference
        // unchanged even if some pixels differ.
        if (differing <= tolerance.pixels) {
            QFile::remove(output);
            QFile::remove(diffOutput);
            return ::testing::AssertionSuccess();
        }
        failure << imageExpr << " differs from the reference " << Std(reference) << ": " << differing
                << " pixels off by more than " << tolerance.channel << " in a channel (" << tolerance.pixels
                << " allowed); the largest difference, " << worst << ", at (" << worstAt.x() << ", "
                << worstAt.y() << "): expected " << Hex(expected.pixel(worstAt)) << ", actual "
                << Hex(actual.pixel(worstAt)) << "\n";
    }

    if (WriteGoldenAsked()) {
        if (!StoreImage(reference, actual))
            return ::testing::AssertionFailure() << "cannot write the reference " << Std(reference);
        Note(QLatin1String(exists ? "VARNOK_WRITE_GOLDEN: rewrote " : "VARNOK_WRITE_GOLDEN: created ") +
             reference);
        QFile::remove(output);
        QFile::remove(diffOutput);
        return ::testing::AssertionSuccess();
    }

    if (StoreImage(output, actual))
        failure << "The actual image is in " << Std(output) << "\n";
    // Without a comparison pixel by pixel no new difference image is made, and one from an earlier
    // run would not belong to this output.
    QFile::remove(diffOutput);
    if (!diff.isNull() && StoreImage(diffOutput, diff))
        failure << "The differences (red) are in " << Std(diffOutput) << "\n";
    return failure << "Run the test with VARNOK_WRITE_GOLDEN=1 to store it as the reference.";
}

} // namespace TestSupport

QString RunTool(const QString &tool, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) {
        // ADD_FAILURE records the failure without ending the test, so the caller goes on with an
        // empty string.
        ADD_FAILURE() << tool.toStdString() << " is missing: install poppler-utils (scripts/install-deps)";
        return {};
    }
    QProcess p;
    p.start(path, args);
    // Waits up to 30 seconds; a tool that did not start also ends here, and one still running is
    // killed when p is destroyed.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}
