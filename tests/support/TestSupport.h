#pragma once

// What every test program shares: where the fixtures are, and the comparison
// of a written file or a rendered image with a stored reference.
//
// A reference lives under tests/data/. When the output differs, the check
// fails, says where it first differs and leaves the actual output under
// <build>/test-output/ to look at or diff. Running the tests with
// VARNOK_WRITE_GOLDEN=1 stores the actual output as the new reference
// instead; read the change with `git diff` before committing it.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

// The test fixtures (tests/data/), or a file below them.
QString TestDataPath(const QString &relPath = QString());
// The application folder the program ships (data/), or a file below it.
QString AppDataPath(const QString &relPath = QString());
// Where the tests leave what they wrote for a person to look at
// (<build>/test-output/), or a file below it.
QString TestOutputPath(const QString &relPath = QString());

namespace TestSupport
{

// How far a rendered image may stray from its reference: a pixel differs when
// one of its channels (alpha, red, green, blue; 0..255) is off by more than
// `channel`; up to `pixels` pixels may differ.
struct ImageTolerance {
    ImageTolerance(int aChannel = 0, int aPixels = 0) : channel(aChannel), pixels(aPixels) {}
    int channel;
    int pixels;
};

// The predicates behind EXPECT_GOLDEN and EXPECT_IMAGE.
// Where two texts part: line by line, a missing line shown as the end.
std::string FirstDifference(const QByteArray &expected, const QByteArray &actual);

::testing::AssertionResult GoldenMatches(const char *relPathExpr, const char *bytesExpr,
                                         const QString &relPath, const QByteArray &actual);
::testing::AssertionResult ImageMatches(const char *nameExpr, const char *imageExpr,
                                        const char *toleranceExpr, const QString &name, const QImage &actual,
                                        const ImageTolerance &tolerance);

// The fixtures and the output folder elsewhere while the object lives, so
// that the helpers can be tried on throw-away references.
class ScopedTestFolders
{
  public:
    ScopedTestFolders(const QString &dataRoot, const QString &outputRoot);
    ~ScopedTestFolders();
    ScopedTestFolders(const ScopedTestFolders &) = delete;
    ScopedTestFolders &operator=(const ScopedTestFolders &) = delete;

  private:
    QString FOldData, FOldOutput;
};

} // namespace TestSupport

// `bytes` (a QByteArray) equal the file tests/data/<relPath>.
#define EXPECT_GOLDEN(relPath, bytes) EXPECT_PRED_FORMAT2(::TestSupport::GoldenMatches, relPath, bytes)

// `image` (a QImage) looks like tests/data/images/<name>.png, within
// `tolerance`: a channel tolerance, or TestSupport::ImageTolerance(channel,
// pixels).
#define EXPECT_IMAGE(name, image, tolerance)                                                                 \
    EXPECT_PRED_FORMAT3(::TestSupport::ImageMatches, name, image, tolerance)

// Runs a command-line tool of the machine (the PDF tests read their files
// back with poppler's pdfinfo and pdftotext) and gives its output; a
// missing tool or a failed run fails the test with what to install.
QString RunTool(const QString &tool, const QStringList &args);
