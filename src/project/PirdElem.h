#pragma once

// The base of every node of a building project and the line-level pieces of
// the project text file (header, key lines, '%' escaping, blocks, address
// blocks), the element comparers and the readiness-message helper.

#include "common/Errors.h"
#include "common/FileUtils.h"
#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCAEnum.h"
#include "meImpacts/LCATypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// ---------------------------------------------------------------------------
// Enumerations of the model

enum class TPirdElemType {
    eltPirdElem = 0,
    eltPirdItem = 1,
    eltPirdGroup = 2,
    eltPirdProject = 3,
    eltPirdTechnical = 4,
    eltPirdEnergy = 5,
    eltPirdWindow = 6,
};
VARNOK_LCA_ENUM_COUNT(TPirdElemType, 7);

// complete and ready / incomplete or wrong / not entered (or not applicable)
enum class TPirdStatus {
    staOk = 0,
    staKO = 1,
    staNOT = 2,
};
VARNOK_LCA_ENUM_COUNT(TPirdStatus, 3);

enum class TPirdMode {
    modPHB = 0,    // building physics
    modECO = 1,    // LCA
    modPHBECO = 2, // both
};
VARNOK_LCA_ENUM_COUNT(TPirdMode, 3);

enum class TPirdContent {
    contElems = 0,    // element by element
    contBuilding = 1, // whole building
};
VARNOK_LCA_ENUM_COUNT(TPirdContent, 2);

enum class TPirdProjectType {
    prjNew = 0,
    prjRenov = 1,
};
VARNOK_LCA_ENUM_COUNT(TPirdProjectType, 2);

enum class TPirdTecType {
    itProd = 0,       // heat production
    itDistrib = 1,    // heat distribution and emission
    itSanitary = 2,   // sanitary
    itElectrical = 3, // electrical
    itVentil = 4,     // ventilation
    itPV = 5,         // photovoltaics
    itSTC = 6,        // solar thermal collectors
};
VARNOK_LCA_ENUM_COUNT(TPirdTecType, 7);

// Areas served by a technical system, one per zone category 1..12
// (index 0 = category 1).
using TTecAreas = std::array<double, 12>;
double SumTecAreas(const TTecAreas &areas);

// ---------------------------------------------------------------------------
// Project text file

struct TPirdProjectFileHeader {
    int FileVersion = -1;  // -1 when the file gives none
    QString ProgVersion;   // version text of the program that wrote the file
    QDateTime Writen_date; // invalid (the "0" date) when absent
    // How many of the four header lines the file has; a file with none is
    // no project file.
    int HeaderLines = 0;
};

inline constexpr int PirdFileVersion = 8;

// Lines of a project file being written. The file is Windows-1252 with CR LF
// line ends; ToBytes gives that form.
//
// Characters outside Windows-1252 cannot be stored as they are. Key lines
// whose readers unescape the value keep them as %uXXXX (see
// WriteProjectKey); in any other line such a character becomes '?', and the
// key (or the line) is recorded once in LostTexts so that the save can tell
// the user which texts lost characters.
class TPirdFileWriter
{
  public:
    void WriteLine(const QString &line);
    // Records what to name in LostTexts when line loses characters.
    void WriteLine(const QString &line, const QString &textName);

    const QStringList &Lines() const { return FLines; }
    const QStringList &LostTexts() const { return FLostTexts; }
    QByteArray ToBytes() const;

  private:
    QStringList FLines;
    QStringList FLostTexts;
};

// Lines of a project file being read, with the problems met on the way.
// A bad value that the readers can replace by a default adds a line to
// Warnings instead of stopping the load; the caller shows them once.
class TPirdFileReader
{
  public:
    TPirdFileReader() = default;
    explicit TPirdFileReader(const QStringList &lines);
    // Windows-1252 bytes; CR LF, LF and CR all end a line.
    static TPirdFileReader FromBytes(const QByteArray &bytes);

    bool Eof() const { return FPos >= FLines.size(); }
    // The next line as it stands (not trimmed); empty at the end.
    QString ReadLine();
    int LineNo() const { return FPos; } // lines read so far

    void AddWarning(const QString &text) { FWarnings.append(text); }
    const QStringList &Warnings() const { return FWarnings; }

    // Whether the lines end with a block open (a BEGIN without its END):
    // the file was cut. Counts over all lines, whatever was read.
    bool EndsInsideBlock() const;

  private:
    QStringList FLines;
    int FPos = 0;
    QStringList FWarnings;
};

// Whether the reader of a key unescapes its value. Some keys are read raw:
// that asymmetry is part of the format and decides what happens to
// characters outside Windows-1252 (see TPirdFileWriter).
enum class TPirdKeyRead {
    pkrRaw,
    pkrUnescaped,
};

void WriteProjectFileHeader(TPirdFileWriter &file);
// Stops at the first line whose first word is BEGIN and hands it back,
// trimmed, in pendingLine (empty when the header ran to the end). A date
// that is not one reads as none.
void ReadProjectFileHeader(TPirdFileReader &file, TPirdProjectFileHeader &header, QString &pendingLine);

// Raised for a file that lacks the header of a project file: it is not
// opened at all.
class ENotProjectFile : public EFileError
{
  public:
    explicit ENotProjectFile(const QString &message) : EFileError(message) {}
};
// The text of that refusal, naming the file.
QString NotProjectFileText(const QString &filename);
// Why a project file could not be opened or read, naming it, in the
// program's language: gone, a folder, not readable by the user, else the
// system's reason.
QString UnreadableProjectFileText(const QString &filename, const QString &systemReason);

// '%'-escaping of key values, and its inverse (also %uXXXX and octal).
QString EscapeProjectValue(const QString &value);
QString UnescapeProjectValue(const QString &value);

// Nothing for an empty value. Otherwise indent + key padded to 17 + the
// indent's length + "= " + the escaped value.
void WriteProjectKey(TPirdFileWriter &file, const QString &key, const QString &value, const QString &indent,
                     TPirdKeyRead keyRead = TPirdKeyRead::pkrRaw);
void WriteProjectKey(TPirdFileWriter &file, const QString &key, bool value, const QString &indent);
void WriteProjectKey(TPirdFileWriter &file, const QString &key, int value, const QString &indent);
void WriteProjectKey(TPirdFileWriter &file, const QString &key, double value, const QString &indent);
// Avoid the bool overload for text literals.
inline void WriteProjectKey(TPirdFileWriter &file, const QString &key, const char *value,
                            const QString &indent, TPirdKeyRead keyRead = TPirdKeyRead::pkrRaw)
{
    WriteProjectKey(file, key, QString::fromUtf8(value), indent, keyRead);
}

void WriteBlockBegin(TPirdFileWriter &file, const QString &name, const QString &indent);
void WriteBlockEnd(TPirdFileWriter &file, const QString &indent);

// The first word of a trimmed line (up to the first blank or tab), and the
// rest after that blank or tab (not trimmed).
QString ProjectLineFirstWord(const QString &trimmedLine);
QString ProjectLineRest(const QString &trimmedLine);
bool IsBlockBegin(const QString &trimmedLine);
bool IsBlockEnd(const QString &trimmedLine);

// Both are called just after a BEGIN line; they read up to the matching END
// (or the end of the file).
void SkipProjectBlock(TPirdFileReader &file);
// Adds every key line as prefix + key + "=" + value (value not unescaped);
// nested block B adds its keys with the prefix "B.".
void ReadProjectBlock(TPirdFileReader &file, QStringList &list, const QString &prefix = QString());

// Lookups in a name=value list: case-insensitive, first occurrence wins.
bool ProjectListHas(const QStringList &list, const QString &key);
QString ProjectListValue(const QStringList &list, const QString &key);               // raw
QString ProjectListText(const QStringList &list, const QString &key);                // unescaped
bool ProjectListBool(const QStringList &list, const QString &key, bool def = false); // True only for "1"
int ProjectListInt(const QStringList &list, const QString &key, int def = 0);
double ProjectListFloat(const QStringList &list, const QString &key, double def = 0);

void WriteAddressBlock(TPirdFileWriter &file, const QString &prefix, const TAdresseBlock &address,
                       const QString &indent);
void ReadAddressBlock(const QString &prefix, const QStringList &list, TAdresseBlock &address);

// ---------------------------------------------------------------------------
// Project elements

// Raised when a readiness test is asked of a node class that has none: a
// fault of the program, not of the user's data.
class EAbstractError : public EAppError
{
  public:
    EAbstractError() : EAppError(QStringLiteral("Abstract Error")) {}
};

// What the automatic element order needs of an opaque element; windows and
// nodes that are no element keep the defaults.
struct TPirdElemSortKey {
    bool isDoor = false;
    bool isInternal = false;
    TParentEnveloppeType envType = TParentEnveloppeType::evpt_none;
};

// The calculations an element takes part in: the LCA, and the building
// physics (its U value and condensation).
enum class TPirdCalc {
    pcLCA,
    pcPhysics,
};

// Why a calculation does not compute an element: the kind of reason and
// what it names (see TLCAElementInput's not-computed fields). Beside the
// LCA's reasons, the building physics has two of its own,
// lncNoSituation and lncNoUValueLayer; a construction without any layer
// (lncNoLayer) stops both.
struct TPirdNotComputed {
    TLCANotComputed kind = TLCANotComputed::lncNoData;
    QString detail;
    TLCANotComputedPart part = TLCANotComputedPart::lnpLayer;
    bool operator==(const TPirdNotComputed &) const = default;
};

// The reason as the readiness message and the calculation's errors say it,
// in the program's language (plain text).
QString NotComputedReasonText(const TPirdNotComputed &reason);
// The record of an element that is not computed marked with the reason.
void MarkNotComputed(TLCAElement &element, const TPirdNotComputed &reason);
// The reason a marked record carries.
TPirdNotComputed NotComputedOf(const TLCAElementInput &input);

class TConstruction;
// Why the building physics computes no U value for a construction on its
// own, as the editor, the constructions browser and a library entry's print
// show it: a layer the U value takes whose material is stored with a
// conductivity of 0, named; no layer at all, in the construction or in one
// of its sections (ConstructionLayersMissing, which the LCA gives too); or
// no layer for the U value to take there (numbered from 1 in the detail). Nothing when it
// computes. With user resistances the U value takes the layers below an
// integrated heating too. An element of that construction gives the same
// reason in its own answer (NotComputedReasons). The element's LCA never
// asks it: no conductivity takes part in an LCA.
std::optional<TPirdNotComputed> ConstructionNotComputed(const TConstruction &construction,
                                                        bool userResistances = false);
// Why the LCA computes nothing for an element of that construction: it has
// no section, or a section (numbered from 1 in the detail, beside others)
// without any layer, so that the figures would leave out what it stands
// for. Nothing when every section sharing the area has a layer.
std::optional<TPirdNotComputed> ConstructionLayersMissing(const TConstruction &construction);
// What stands in the place of a U value, a resistance or a temperature
// factor that is not computed: that it is not, and why, in the words of the
// readiness (NotComputedReasonText), in the program's language.
QString PhysicsNotComputedText(const TPirdNotComputed &reason);

class TPirdGroup;
class TPirdProject;

class TPirdElem
{
  public:
    explicit TPirdElem(TPirdElem *aParent);
    virtual ~TPirdElem() = default;
    TPirdElem(const TPirdElem &) = delete;
    TPirdElem &operator=(const TPirdElem &) = delete;

    const QString &GUId() const { return FGUId; }
    TPirdElem *Parent() const { return FParent; }
    int IdxList() const { return FIdxList; }
    void SetIdxList(int value) { FIdxList = value; }

    bool Ready()
    {
        QString m;
        return IsReadyForCalculus(m);
    }
    QString caption() const { return Getcaption(); }
    void setCaption(const QString &value) { Setcaption(value); }

    // Marks the node changed and lets the user interface follow.
    void SetModified();

    virtual bool GetModified() const { return FModified; }
    virtual QString Getcaption() const { return QString(); }
    virtual void Setcaption(const QString &) {}
    virtual void WriteToProjectFile(TPirdFileWriter &file, const QString &indent);
    virtual void ReadFromProjectFile(TPirdFileReader &file);
    virtual TPirdElemType elemtype() const { return TPirdElemType::eltPirdElem; }
    // Raises EAbstractError unless the class has a test of its own.
    virtual bool IsReadyForCalculus(QString &message);
    // What the element's page says of its calculations: the readiness's
    // message, and, where the project runs the LCA alone, the building
    // physics' reasons all the same, since the tree shows the U value it
    // does not compute as dashes. Whether the element is ready.
    bool PageCalcMessage(QString &message);
    // Whether a calculation computes the element: nothing when it does,
    // else why not, the first reason first. The one answer that the
    // readiness, the building's records, the U values shown and everything
    // showing them follow; nodes that are no element are computed. It is
    // computed once per change (ModelRevision) and kept in between, so
    // that the tree, the panel, the tiles and the building's calculation
    // that ask it share one calculation.
    QList<TPirdNotComputed> NotComputedReasons(TPirdCalc calc);
    std::optional<TPirdNotComputed> NotComputedFor(TPirdCalc calc)
    {
        const QList<TPirdNotComputed> reasons = NotComputedReasons(calc);
        return reasons.isEmpty() ? std::nullopt : std::optional<TPirdNotComputed>(reasons.first());
    }
    // The LCA's answer: an element it does not compute counts in no total.
    std::optional<TPirdNotComputed> NotComputed() { return NotComputedFor(TPirdCalc::pcLCA); }
    virtual void ResetModified(bool doUpdateMenu);

    // The project the node belongs to: its parents up to the project, be it
    // the open one or one read beside it (a compared file). A node that
    // belongs to none (made on its own) goes with the program's open
    // project.
    TPirdProject *OwnerProject() const;
    // Its parents up to the project; nullptr for a node that belongs to no
    // project.
    TPirdProject *ParentProject() const;

    // Envelope data for CompareProjectElements; opaque elements override it.
    virtual TPirdElemSortKey SortKey() const { return {}; }
    // The situation of an opaque element; other nodes belong to none.
    virtual TPirdGroup *GetSelectedGroup() const { return nullptr; }
    virtual void SetSelectedGroup(TPirdGroup *) {}

  protected:
    // The readiness of an element from the answers of the calculations the
    // project runs (without project, the element's own completeness, as the
    // building physics asks it): one line per reason, and with both
    // calculations on, a reason that stops one of them only says which.
    bool ElementReadiness(QString &message);

    // The answer of NotComputedReasons computed afresh.
    virtual QList<TPirdNotComputed> ComputeNotComputedReasons(TPirdCalc) { return {}; }

    // An answer kept, with what the element's LCA fill learnt beside it
    // (that a renovation renews nothing of it).
    struct TKeptAnswer {
        QList<TPirdNotComputed> reasons;
        bool nothingRenewed = false;
    };
    // The answer kept for the calculation while nothing it depends on
    // changed since; nullptr when it must be computed. Only a project's
    // elements keep answers: a node on its own (a working copy) is asked
    // afresh each time.
    const TKeptAnswer *KeptAnswer(TPirdCalc calc) const;
    // Keeps an answer computed now, as a fill that computes it anyway does.
    void KeepAnswer(TPirdCalc calc, const TKeptAnswer &answer);

    bool FModified = false;

  private:
    // What a kept answer depends on beside the element itself: the count of
    // changes, the language (reasons name entries and layers in it), the
    // material list and reference data asked, the project it belongs to
    // (none: nothing kept).
    struct TAnswerKey {
        quint64 revision = 0;
        int language = -1;
        const void *materials = nullptr;
        const void *lcaData = nullptr;
        const TPirdProject *project = nullptr;
        bool operator==(const TAnswerKey &) const = default;
    };
    TAnswerKey CurrentAnswerKey() const;
    struct TKeptSlot {
        TAnswerKey key;
        TKeptAnswer answer;
    };

    QString FGUId;
    TPirdElem *FParent = nullptr;
    int FIdxList = 0;
    std::array<TKeptSlot, 2> FKept;
};

// Readiness messages: when ok is false, appends the translation of
// "errMsgVarnok_" + name, after "<br>" when message is not empty, and
// answers false.
bool AddCalcErrorText(bool ok, const QString &name, QString &message);
// A readiness message as plain text, for the calculation's error lines:
// its lines joined by blanks, its markup gone.
QString PlainReadinessText(const QString &message);
// The names the readiness tests use, each with its French text (idents are
// looked up without regard to case: "Area" and "area" are one text).
const QList<QPair<QString, QString>> &CalcErrorTexts();

// Automatic order: external non-door elements (wall, floor, roof, none),
// internal ones in the same order, doors, windows; captions ascending
// case-insensitively within each. 0 when either is missing.
int CompareProjectElements(const TPirdElem *a, const TPirdElem *b);
// Manual order: IdxList ascending.
int CompareProjectElementsByIndex(const TPirdElem *a, const TPirdElem *b);
