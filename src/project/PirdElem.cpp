/*
 * Turns project data into lines of BEGIN/END blocks and key lines and back, and puts into words
 * why an element cannot be calculated. Values are escaped, queued line by line in the writer and
 * encoded together in ToBytes. On reading, nested blocks are flattened into one list of dotted
 * names, which the ProjectList functions search. The readiness methods all build on
 * NotComputedReasons, which keeps its answers under a key of model revision, language, libraries
 * and project; once that key differs, the answer is computed anew. The comparers at the end give
 * the order of the elements.
 */
#include "project/PirdElem.h"

#include "common/AppTexts.h"
#include "common/Clock.h"
#include "common/GuidUtils.h"
#include "common/ModelRevision.h"
#include "common/StrUtils.h"
#include "common/Win1252.h"
#include "materials/Construction.h"
#include "materials/Material.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdProject.h"
#include "project/ProjectHost.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>

namespace
{

const QString kBegin = QStringLiteral("BEGIN");
const QString kEnd = QStringLiteral("END");

bool fitsWin1252(QChar c)
{
    // A negative result stands for no byte. The test takes one UTF-16 unit, so a character outside
    // the basic plane is tested as its two surrogate halves.
    return Win1252::unicodeToByte(c.unicode()) >= 0;
}

bool fitsWin1252(const QString &text)
{
    for (QChar c : text)
        if (!fitsWin1252(c))
            return false;
    return true;
}

// A line without its leading blanks and tabs and its trailing white.
QString trimLine(const QString &line)
{
    return TrimWhite(line);
}

} // namespace

double SumTecAreas(const TTecAreas &areas)
{
    double sum = 0;
    for (double a : areas)
        sum += a;
    return sum;
}

// ---------------------------------------------------------------------------
// Writer and reader

void TPirdFileWriter::WriteLine(const QString &line)
{
    WriteLine(line, QString());
}

// Queues the line even when it holds characters the code page lacks, and notes the loss in
// FLostTexts, each name once. textName is the name to report; without it the trimmed line itself
// is reported.
void TPirdFileWriter::WriteLine(const QString &line, const QString &textName)
{
    if (!fitsWin1252(line)) {
        const QString name = textName.isEmpty() ? line.trimmed() : textName;
        if (!FLostTexts.contains(name))
            FLostTexts.append(name);
    }
    FLines.append(line);
}

QByteArray TPirdFileWriter::ToBytes() const
{
    // The joined text, built at its final size, converted at once: a
    // conversion and a growing append per line cost more in copies than the
    // conversion itself. Characters never span a line break, so the bytes
    // are those of the lines converted one by one.
    qsizetype size = 0;
    // The 2 is for the CR LF that follows each line, the last one included: "A" and "BC" need 3 +
    // 4 = 7 characters.
    for (const QString &line : FLines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString &line : FLines) {
        text.append(line);
        text.append(QLatin1String("\r\n", 2));
    }
    return Win1252::fromUnicode(text);
}

TPirdFileReader::TPirdFileReader(const QStringList &lines) : FLines(lines) {}

// Takes CR LF, a lone CR and a lone LF each as one line break. A break at the very end adds no
// empty line, while empty lines in between are kept: "A\r\n\r\nB\r\n" gives "A", "" and "B".
TPirdFileReader TPirdFileReader::FromBytes(const QByteArray &bytes)
{
    const QString text = Win1252::toUnicode(bytes);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // The LF of a pair is stepped over, otherwise it would count as a second break and put
            // an empty line after each real one.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return TPirdFileReader(lines);
}

// Past the end this gives a null string, which looks like an empty line, so a reading loop has to
// test Eof() to stop.
QString TPirdFileReader::ReadLine()
{
    if (Eof())
        return QString();
    return FLines[FPos++];
}

// Looks at all the lines, wherever the reading stands, and leaves FPos alone, so it can be asked
// before or during a read. An END without a BEGIN is not counted below 0; otherwise a stray one
// would hide a later block left open: END, BEGIN X ends at depth 1, not 0.
bool TPirdFileReader::EndsInsideBlock() const
{
    int depth = 0;
    for (const QString &l : FLines) {
        const QString line = trimLine(l);
        if (IsBlockBegin(line))
            ++depth;
        else if (IsBlockEnd(line) && depth > 0)
            --depth;
    }
    return depth > 0;
}

// ---------------------------------------------------------------------------
// Header

void WriteProjectFileHeader(TPirdFileWriter &file)
{
    IProjectHost &host = ProjectHost();
    const QString version = host.ApplicationVersion();
    // ReadProjectFileHeader knows each of these four lines by its start and stops at the first
    // BEGIN, so they have to be written before any block and with these spellings.
    file.WriteLine(QStringLiteral("# HEADING ") + host.ApplicationExeName() + QLatin1Char(' ') + version);
    file.WriteLine(QStringLiteral("PRG_VERSION=") + version);
    // parseWriteDate drops the time after the blank, so the date read back stands at midnight.
    file.WriteLine(QStringLiteral("WRITEN_DATE=") +
                   Clock().Now().toString(QStringLiteral("yyyy.MM.dd hh:mm")));
    file.WriteLine(QStringLiteral("FILE_VERSION=") + QString::number(PirdFileVersion));
}

namespace
{

// -1 when the characters are not all digits.
int dateDigits(const QString &text, int from, int count)
{
    // The index is not checked here: the caller must have made sure that text holds at least from
    // + count characters.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// "yyyy.mm.dd", whatever follows the first blank ignored; an invalid date
// when the text is not one.
QDateTime parseWriteDate(QString text)
{
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0)
        text.truncate(blank);
    // The fixed positions below need exactly ten characters. The separators at positions 4 and 7
    // are not looked at, so "2024-05-17" reads like "2024.05.17".
    if (text.size() != 10)
        return QDateTime();
    const int year = dateDigits(text, 0, 4);
    const int month = dateDigits(text, 5, 2);
    const int day = dateDigits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return QDateTime();
    // Digits alone do not make a date: "2024.02.30" comes this far and is turned down by
    // isValid().
    const QDate date(year, month, day);
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

} // namespace

// Reads up to and including the first BEGIN line. As that line is then consumed, it is handed back
// trimmed in pendingLine, and the caller must go on from there; an empty pendingLine means that
// the file ended without a block. HeaderLines counts the lines recognised, a repeated one each
// time, and other lines are passed over.
void ReadProjectFileHeader(TPirdFileReader &file, TPirdProjectFileHeader &header, QString &pendingLine)
{
    header = TPirdProjectFileHeader();
    pendingLine.clear();
    while (!file.Eof()) {
        QString line = trimLine(file.ReadLine());
        if (ProjectLineFirstWord(line).compare(kBegin, Qt::CaseInsensitive) == 0) {
            pendingLine = line;
            return;
        }
        if (line.startsWith(QLatin1String("# HEADING"), Qt::CaseInsensitive)) {
            ++header.HeaderLines;
            continue;
        }
        const QString ident = CutIdentifier(line).toUpper();
        if (ident == u"FILE_VERSION") {
            ++header.HeaderLines;
            bool ok = false;
            const int v = TrimBlanksLeft(line).toInt(&ok);
            // toInt gives 0 when it fails, so -1 is set to keep an unreadable version apart from a
            // written 0.
            header.FileVersion = ok ? v : -1;
        } else if (ident == u"PRG_VERSION") {
            ++header.HeaderLines;
            header.ProgVersion = TrimBlanksLeft(line);
        } else if (ident == u"WRITEN_DATE") {
            ++header.HeaderLines;
            // Informative only: a date that is not one reads as none, and
            // the lines after it (FILE_VERSION among them) still count.
            header.Writen_date = parseWriteDate(line);
        }
    }
}

QString NotProjectFileText(const QString &filename)
{
    QString text =
        TranslateNM(QStringLiteral("NotAProjectFile"),
                    QStringLiteral("Le fichier \"%1\" n'est pas un fichier de projet : il n'a pas été "
                                   "ouvert."));
    text.replace(QLatin1String("%1"), filename);
    return text;
}

// Finds the cause by looking at the disk now, after the failure, so a file that can be read again
// by then gets the last text with the system's own reason. The order of the tests matters: a
// folder exists and may well be readable, so without the first test it would end in that last,
// vaguer text.
QString UnreadableProjectFileText(const QString &filename, const QString &systemReason)
{
    const QFileInfo info(filename);
    QString text;
    if (info.isDir())
        text =
            TranslateNM(QStringLiteral("ProjectFileIsFolder"),
                        QStringLiteral("\"%1\" est un dossier et non un fichier de projet : il n'a pas été "
                                       "ouvert."));
    else if (!info.exists())
        text =
            TranslateNM(QStringLiteral("ProjectFileMissing"),
                        QStringLiteral("Le fichier \"%1\" n'existe pas (ou plus) : il n'a pas été ouvert."));
    else if (!info.isReadable())
        text = TranslateNM(QStringLiteral("ProjectFileAccessDenied"),
                           QStringLiteral("Le fichier \"%1\" ne peut pas être lu : l'accès en lecture est "
                                          "refusé. Il n'a pas été ouvert."));
    else
        text = TranslateNM(QStringLiteral("ProjectFileUnreadable"),
                           QStringLiteral("Le fichier \"%1\" ne peut pas être lu (%2) : il n'a pas été "
                                          "ouvert."))
                   .replace(QLatin1String("%2"), systemReason);
    text.replace(QLatin1String("%1"), filename);
    return text;
}

// ---------------------------------------------------------------------------
// Key lines

QString EscapeProjectValue(const QString &value)
{
    // The escape sign must stay the one UnescapeProjectValue uses, or written values would not
    // read back as they were.
    static const TCharSet keep(",;");
    static const TCharSet hex("/<>");
    return EscapeString(value, QLatin1Char('%'), keep, hex);
}

QString UnescapeProjectValue(const QString &value)
{
    return UnescapeString(value, QLatin1Char('%'));
}

namespace
{

// Characters the file's code page lacks become %uXXXX, which the readers of
// unescaped keys turn back into the character.
QString escapeOutsideCodePage(const QString &escaped)
{
    if (fitsWin1252(escaped))
        return escaped;
    QString out;
    out.reserve(escaped.size() + 16);
    // Works on UTF-16 units: the Greek capital omega becomes %u03A9, and a character outside the
    // basic plane becomes two such groups, one for each surrogate half.
    for (QChar c : escaped) {
        if (fitsWin1252(c))
            out += c;
        else
            out += QStringLiteral("%u") +
                   QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

} // namespace

// An empty value writes no line at all, so on reading it cannot be told from a key that was never
// there. The code page escapes come after EscapeProjectValue, because their own percent sign must
// not go through it. For keys not read unescaped, characters outside the code page stay in the
// line, and WriteLine then reports the loss under the key's name.
void WriteProjectKey(TPirdFileWriter &file, const QString &key, const QString &value, const QString &indent,
                     TPirdKeyRead keyRead)
{
    if (value.isEmpty())
        return;
    QString escaped = EscapeProjectValue(value);
    if (keyRead == TPirdKeyRead::pkrUnescaped)
        escaped = escapeOutsideCodePage(escaped);
    // The indent counts twice, once in front and once in the width: for keys that fit, the equals
    // sign follows 17 characters without an indent and 2 + 19 = 21 with an indent of two.
    file.WriteLine(indent + PadRight(key, 17 + int(indent.size())) + QStringLiteral("= ") + escaped, key);
}

// False is written as "0" and not left out, so that it still holds where the reader's default for
// the key is true.
void WriteProjectKey(TPirdFileWriter &file, const QString &key, bool value, const QString &indent)
{
    WriteProjectKey(file, key, value ? QStringLiteral("1") : QStringLiteral("0"), indent);
}

void WriteProjectKey(TPirdFileWriter &file, const QString &key, int value, const QString &indent)
{
    WriteProjectKey(file, key, QString::number(value), indent);
}

// Goes with StrToFloatDefInv, through which ProjectListFloat reads the number back; the two
// formats have to be changed together.
void WriteProjectKey(TPirdFileWriter &file, const QString &key, double value, const QString &indent)
{
    WriteProjectKey(file, key, FloatToStrInv(value), indent);
}

// Each call needs its WriteBlockEnd: the readers pair BEGIN and END by counting alone, without
// looking at names or indents.
void WriteBlockBegin(TPirdFileWriter &file, const QString &name, const QString &indent)
{
    file.WriteLine(indent + kBegin + QLatin1Char(' ') + name);
}

void WriteBlockEnd(TPirdFileWriter &file, const QString &indent)
{
    file.WriteLine(indent + kEnd);
}

// ---------------------------------------------------------------------------
// Blocks

namespace
{

qsizetype firstBlankOrTab(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s[i] == u' ' || s[i] == u'\t')
            return i;
    return -1;
}

} // namespace

// Needs a line without leading blanks. With one, the first word would be empty and a BEGIN or END
// would go unseen.
QString ProjectLineFirstWord(const QString &trimmedLine)
{
    const qsizetype p = firstBlankOrTab(trimmedLine);
    return p < 0 ? trimmedLine : trimmedLine.left(p);
}

// Drops just the one separator after the first word, so a second blank would stay at the front of
// the block's name and get into the keys built from it.
QString ProjectLineRest(const QString &trimmedLine)
{
    const qsizetype p = firstBlankOrTab(trimmedLine);
    return p < 0 ? QString() : trimmedLine.mid(p + 1);
}

// Compares the whole first word, ignoring case: "begin Wall" opens a block, "BEGINNING = 1" does
// not.
bool IsBlockBegin(const QString &trimmedLine)
{
    return ProjectLineFirstWord(trimmedLine).compare(kBegin, Qt::CaseInsensitive) == 0;
}

// The rest of the line is not looked at, so a key line "End = 5" would close a block too. No key
// written with a blank after its name may therefore be called BEGIN or END.
bool IsBlockEnd(const QString &trimmedLine)
{
    return ProjectLineFirstWord(trimmedLine).compare(kEnd, Qt::CaseInsensitive) == 0;
}

// To be called once the block's own BEGIN has been read; it consumes everything through the END
// that closes it. For the lines BEGIN A, END, END the depth goes to 1 and back to 0, and the
// second END returns. If the file ends first, the reading just stops there.
void SkipProjectBlock(TPirdFileReader &file)
{
    int depth = 0;
    while (!file.Eof()) {
        const QString line = trimLine(file.ReadLine());
        if (IsBlockBegin(line))
            ++depth;
        else if (IsBlockEnd(line)) {
            if (depth == 0)
                return;
            --depth;
        }
    }
}

// Like SkipProjectBlock, this starts behind the block's BEGIN and consumes its END. A nested block
// is read by a call of its own with a longer prefix, so the key Area in a block Wall is listed as
// "Wall.Area". Entries are added to what the list already holds, and two nested blocks of the same
// name give the same keys twice, of which the lookups find the first.
void ReadProjectBlock(TPirdFileReader &file, QStringList &list, const QString &prefix)
{
    while (!file.Eof()) {
        const QString line = trimLine(file.ReadLine());
        if (IsBlockBegin(line)) {
            ReadProjectBlock(file, list, prefix + ProjectLineRest(line) + QLatin1Char('.'));
        } else if (IsBlockEnd(line)) {
            return;
        } else {
            // A line that does not split into name and value is left out without notice. The value
            // goes into the list still escaped.
            QString name, value;
            if (SplitNameValue(line, name, value))
                list.append(prefix + name + QLatin1Char('=') + value);
        }
    }
}

namespace
{

// The first equals sign must stand exactly at the key's length before any text is compared, so
// Area does not match "Area2=5", and an equals sign inside a value does no harm. Of several
// entries with the same key the first one counts.
int indexOfProjectKey(const QStringList &list, const QString &key)
{
    for (int i = 0; i < list.size(); ++i) {
        const QString &entry = list[i];
        const qsizetype eq = entry.indexOf(u'=');
        if (eq == key.size() && entry.left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

bool ProjectListHas(const QStringList &list, const QString &key)
{
    return indexOfProjectKey(list, key) >= 0;
}

// Cutting at key.size() + 1 relies on the match having its equals sign right behind the key: for
// Area and "Area=5" that is mid(5), "5". A missing key gives a null string and a key without a
// value an empty one; ProjectListHas tells them apart. Escapes are left in.
QString ProjectListValue(const QStringList &list, const QString &key)
{
    const int i = indexOfProjectKey(list, key);
    return i < 0 ? QString() : list[i].mid(key.size() + 1);
}

// Undoes the escapes that ProjectListValue leaves in, so free text has to be read through here.
QString ProjectListText(const QStringList &list, const QString &key)
{
    return UnescapeProjectValue(ProjectListValue(list, key));
}

// The default is for a missing key only. A key that is there with anything but "1", even with
// nothing, reads as false.
bool ProjectListBool(const QStringList &list, const QString &key, bool def)
{
    if (!ProjectListHas(list, key))
        return def;
    return ProjectListValue(list, key) == u"1";
}

// A missing key, an empty value and one that is not a whole number in the range of int all make
// toInt fail, and so all give def.
int ProjectListInt(const QStringList &list, const QString &key, int def)
{
    bool ok = false;
    const int v = ProjectListValue(list, key).toInt(&ok);
    return ok ? v : def;
}

double ProjectListFloat(const QStringList &list, const QString &key, double def)
{
    return StrToFloatDefInv(ProjectListValue(list, key), def);
}

// ---------------------------------------------------------------------------
// Address blocks

namespace
{

// Pairs the end of a key with a pointer to the member it stands for. Writing and reading both run
// over the one table, so a field added there is handled in both directions.
struct AddressField {
    const char16_t *key;
    QString TAdresseBlock::*field;
};

// After the caller's prefix, these spellings are the keys in the files. The lookup ignores case,
// but a key renamed here would no longer find its value in files already written.
const AddressField kAddressFields[] = {
    {u"company", &TAdresseBlock::company}, {u"firstlastname", &TAdresseBlock::firstlastname},
    {u"tel", &TAdresseBlock::tel},         {u"fax", &TAdresseBlock::fax},
    {u"EMail", &TAdresseBlock::EMail},     {u"Adresse", &TAdresseBlock::anAdresse},
    {u"city", &TAdresseBlock::city},       {u"PostalCode", &TAdresseBlock::PostalCode},
};

} // namespace

void WriteAddressBlock(TPirdFileWriter &file, const QString &prefix, const TAdresseBlock &address,
                       const QString &indent)
{
    // The unescaped kind of key is right here because ReadAddressBlock reads through
    // ProjectListText; a name with characters outside the code page so survives saving and
    // loading.
    for (const AddressField &f : kAddressFields)
        WriteProjectKey(file, prefix + QString::fromUtf16(f.key), address.*f.field, indent,
                        TPirdKeyRead::pkrUnescaped);
}

// Sets every field of the table: one without a key becomes empty and does not keep its former
// value. This fits the writer, which leaves empty values out.
void ReadAddressBlock(const QString &prefix, const QStringList &list, TAdresseBlock &address)
{
    for (const AddressField &f : kAddressFields)
        address.*f.field = ProjectListText(list, prefix + QString::fromUtf16(f.key));
}

// ---------------------------------------------------------------------------
// TPirdElem

TPirdElem::TPirdElem(TPirdElem *aParent) : FGUId(NewGUIDString()), FParent(aParent) {}

void TPirdElem::SetModified()
{
    FModified = true;
    // Comes before the calls to the host: the model revision is part of the key of the kept
    // answers, and a host that asks for the readiness while it updates must not be given an answer
    // from before the change.
    NoteModelChange();
    IProjectHost &host = ProjectHost();
    host.UpdateInspectorNode(this);
    host.EnableActions();
}

// The base writes no lines and only takes the element as saved, so a derived class has to write
// its own content.
void TPirdElem::WriteToProjectFile(TPirdFileWriter &, const QString &)
{
    FModified = false;
}

void TPirdElem::ReadFromProjectFile(TPirdFileReader &)
{
    FModified = false;
}

// Throws and does not answer, so each class whose elements are asked, for instance through
// PageCalcMessage, has to override it.
bool TPirdElem::IsReadyForCalculus(QString &)
{
    throw EAbstractError();
}

TPirdProject *TPirdElem::ParentProject() const
{
    // A project is its own parent.
    for (const TPirdElem *node = this; node; node = node->Parent()) {
        // The casts trust elemtype() alone, so no class but TPirdProject and those derived from it
        // may answer eltPirdProject.
        if (node->elemtype() == TPirdElemType::eltPirdProject)
            return const_cast<TPirdProject *>(static_cast<const TPirdProject *>(node));
        // Without this stop a node that is its own parent but no project would keep the loop
        // running for ever.
        if (node->Parent() == node)
            break;
    }
    return nullptr;
}

// An element that hangs under no project is judged by the host's current one. The result can still
// be null, and the callers then ask the host for the calculations to run.
TPirdProject *TPirdElem::OwnerProject() const
{
    TPirdProject *project = ParentProject();
    return project ? project : ProjectHost().CurrentProject();
}

// Gathers what an answer depends on beside the element: a change of any of these makes the kept
// one stale. It takes ParentProject and not OwnerProject, so an element outside a project gets a
// null project here, which KeptAnswer refuses.
TPirdElem::TAnswerKey TPirdElem::CurrentAnswerKey() const
{
    IProjectHost &host = ProjectHost();
    return TAnswerKey{ModelRevision(), AppTexts().ActiveLang(), host.MaterialList(), host.LCAData(),
                      ParentProject()};
}

// Gives null when there is no answer for the present key, and also for a key without a project, so
// elements outside one are computed at each call. The pointer looks into the slot itself: the next
// KeepAnswer for the same calculation overwrites what it points to.
const TPirdElem::TKeptAnswer *TPirdElem::KeptAnswer(TPirdCalc calc) const
{
    const TKeptSlot &slot = FKept[calc == TPirdCalc::pcLCA ? 0 : 1];
    return slot.key.project && slot.key == CurrentAnswerKey() ? &slot.answer : nullptr;
}

void TPirdElem::KeepAnswer(TPirdCalc calc, const TKeptAnswer &answer)
{
    // The choice of slot must stay the same as in KeptAnswer, or the answers of the two
    // calculations would be mixed up.
    TKeptSlot &slot = FKept[calc == TPirdCalc::pcLCA ? 0 : 1];
    slot.key = CurrentAnswerKey();
    slot.answer = answer;
}

// Tries three ways in turn: the answer already kept, a fill of the whole project, and a
// computation for this element alone. The last one serves elements without a project, the project
// itself and elements that the fill gave no answer. An empty list means that nothing stands in the
// way of the calculation.
QList<TPirdNotComputed> TPirdElem::NotComputedReasons(TPirdCalc calc)
{
    if (const TKeptAnswer *kept = KeptAnswer(calc))
        return kept->reasons;
    // The views ask every element after a change: they are all answered
    // at once, more cheaply than one by one.
    if (TPirdProject *project = ParentProject(); project && project != this) {
        project->KeepElementAnswers();
        if (const TKeptAnswer *kept = KeptAnswer(calc))
            return kept->reasons;
    }
    const QList<TPirdNotComputed> reasons = ComputeNotComputedReasons(calc);
    // A fill that computed it keeps it itself, with what it learnt beside.
    if (!KeptAnswer(calc))
        KeepAnswer(calc, TKeptAnswer{reasons, false});
    return reasons;
}

namespace
{

// A reason as a line of the readiness. The reasons name library ids and
// names from files: text, never markup.
QString ReasonLine(const TPirdNotComputed &reason)
{
    return NotComputedReasonText(reason).toHtmlEscaped();
}

// A reason said of one calculation beside the other: ident's text, in
// French french, names the calculation.
QString LabelledReasonLine(const QString &ident, const QString &french, const TPirdNotComputed &reason)
{
    // Only the reason is escaped, in ReasonLine; the translated label around it goes in as it
    // stands.
    return AppTexts().Translate(ident, french).replace(QLatin1String("%s"), ReasonLine(reason));
}

// A reason said of the building physics beside the LCA.
QString PhysicsReasonLine(const TPirdNotComputed &reason)
{
    return LabelledReasonLine(QStringLiteral("NotComputedForPhysics"),
                              QStringLiteral("Physique du bâtiment : %s"), reason);
}

} // namespace

// True with an empty message when no calculation that runs has a reason against it; otherwise
// message holds the reasons as lines joined by <br>. A reason shared by both calculations is given
// once and without a label: with A against both and B against the physics alone, the lines are A
// and then B labelled as physics.
bool TPirdElem::ElementReadiness(QString &message)
{
    message.clear();
    // The calculations the element's own project runs.
    const TPirdProject *project = OwnerProject();
    IProjectHost &host = ProjectHost();
    const bool lca = project ? project->IsLCA() : host.IsLCA();
    // With neither calculation switched on, the building physics is still tested, so at least one
    // of the two is asked and an element is not called ready for want of a question.
    const bool physics = (project ? project->IsPHB() : host.IsPHB()) || !lca;
    const QList<TPirdNotComputed> forLCA =
        lca ? NotComputedReasons(TPirdCalc::pcLCA) : QList<TPirdNotComputed>();
    const QList<TPirdNotComputed> forPhysics =
        physics ? NotComputedReasons(TPirdCalc::pcPhysics) : QList<TPirdNotComputed>();
    if (forLCA.isEmpty() && forPhysics.isEmpty())
        return true;
    QStringList lines;
    // The label is needed only where both calculations run and the physics does not share the
    // reason. Where the LCA runs alone there is nothing to tell it from.
    for (const TPirdNotComputed &reason : forLCA)
        lines << (forPhysics.contains(reason) || !physics
                      ? ReasonLine(reason)
                      : LabelledReasonLine(QStringLiteral("NotComputedForLCA"),
                                           QStringLiteral("Ecobilan : %s"), reason));
    for (const TPirdNotComputed &reason : forPhysics)
        if (!forLCA.contains(reason))
            lines << (lca ? PhysicsReasonLine(reason) : ReasonLine(reason));
    message = lines.join(QStringLiteral("<br>"));
    return false;
}

// The return value is that of IsReadyForCalculus alone. The physics reasons added below do not
// change it, so the result can be true while message is not empty; callers must not take one for
// the other.
bool TPirdElem::PageCalcMessage(QString &message)
{
    const bool ready = IsReadyForCalculus(message);
    const TPirdProject *project = OwnerProject();
    IProjectHost &host = ProjectHost();
    const bool lca = project ? project->IsLCA() : host.IsLCA();
    if (!lca || (project ? project->IsPHB() : host.IsPHB()))
        return ready;
    // The LCA alone: the readiness leaves the building physics out, yet the
    // tree shows the U value it does not compute as dashes. Its reasons
    // stand here, those the LCA gives already said once.
    const QList<TPirdNotComputed> forLCA = NotComputedReasons(TPirdCalc::pcLCA);
    QStringList lines;
    if (!message.isEmpty())
        lines << message;
    for (const TPirdNotComputed &reason : NotComputedReasons(TPirdCalc::pcPhysics))
        if (!forLCA.contains(reason))
            lines << PhysicsReasonLine(reason);
    message = lines.join(QStringLiteral("<br>"));
    return ready;
}

// Unlike SetModified, this does not note a model change: clearing the flag alters nothing that is
// calculated, so the kept answers still hold.
void TPirdElem::ResetModified(bool doUpdateMenu)
{
    FModified = false;
    if (doUpdateMenu)
        ProjectHost().EnableActions();
}

// The names are those passed to AddCalcErrorText, which looks them up here ignoring case and also
// builds the dictionary's ident from them; a name changed on one side only loses its text. The
// French text is the default handed to the translation. The list is built at the first call and
// lives until the program ends, so the reference may be kept.
const QList<QPair<QString, QString>> &CalcErrorTexts()
{
    static const QList<QPair<QString, QString>> texts = {
        {QStringLiteral("Area"), QStringLiteral("La surface doit être supérieure à 0")},
        {QStringLiteral("SelectedGroup"), QStringLiteral("Aucune situation n'est choisie")},
        {QStringLiteral("WinGlazing"), QStringLiteral("Aucun vitrage n'est choisi")},
        {QStringLiteral("WinDBProducer"), QStringLiteral("Aucun fabricant n'est choisi")},
        {QStringLiteral("WinDBWinSpaceBar"), QStringLiteral("Aucun intercalaire n'est choisi")},
        {QStringLiteral("WinDBFrame"), QStringLiteral("Aucun cadre n'est choisi")},
        {QStringLiteral("Shd_WinHeight"),
         QStringLiteral("La hauteur de la fenêtre doit être supérieure à 0")},
        {QStringLiteral("Shd_WinWidth"), QStringLiteral("La largeur de la fenêtre doit être supérieure à 0")},
        {QStringLiteral("SysNb"), QStringLiteral("Aucun système n'est défini")},
        {QStringLiteral("TecArea"),
         QStringLiteral(
             "Les systèmes desservent plus de surface que le projet n'en compte dans une catégorie")},
        {QStringLiteral("Factor"), QStringLiteral("Le facteur doit être supérieur à 0")},
        {QStringLiteral("Lifespan"), QStringLiteral("La durée de vie doit être d'au moins un an")},
        {QStringLiteral("Consumption"), QStringLiteral("La consommation doit être supérieure à 0")},
        {QStringLiteral("Vectors"), QStringLiteral("Aucun vecteur énergétique n'est défini")},
        {QStringLiteral("Efficacité"),
         QStringLiteral("L'efficacité d'un vecteur énergétique doit être supérieure à 0")},
        {QStringLiteral("Power"), QStringLiteral("La puissance doit être supérieure à 0")},
        {QStringLiteral("PAC"),
         QStringLiteral("Le nombre ou la masse des pompes à chaleur doit être supérieur à 0")},
        {QStringLiteral("ProbeLen"), QStringLiteral("La longueur des sondes doit être supérieure à 0")},
        {QStringLiteral("CaptorType"),
         QStringLiteral("Les capteurs à tubes ne servent qu'à l'eau chaude sanitaire avec le chauffage")},
    };
    return texts;
}

namespace
{

// The text of a readiness test's name, as AddCalcErrorText gives it.
QString ReadinessText(const QString &name)
{
    QString text;
    // Passing false makes it build the text, and starting from an empty string keeps the <br>
    // between messages out of it.
    AddCalcErrorText(false, name, text);
    return text;
}

// What the LCA data do not know, for the part the reason is about: a
// dataset id alone tells the user nothing to act on.
QString UnknownDatasetText(const TPirdNotComputed &reason)
{
    // The rows are picked by the ordinal of reason.part, so they must stand in the order of that
    // enum. The array's size follows the enum by itself: a value added there without a row here
    // would meet a pair of null pointers.
    static const std::array<std::pair<const char *, const char *>, EnumCount<TLCANotComputedPart>()> texts = {
        {
            {"LCAerrorUnknownDataset",
             "Les données LCA choisies ne connaissent pas la donnée LCA du matériau \"XXX\""},
            {"LCAerrorUnknownWindowFrame",
             "Les données LCA choisies ne connaissent pas le cadre de la fenêtre (\"XXX\")"},
            {"LCAerrorUnknownWindowGlazing",
             "Les données LCA choisies ne connaissent pas le vitrage LCA de la fenêtre (\"XXX\")"},
            {"LCAerrorUnknownWindowShutter",
             "Les données LCA choisies ne connaissent pas le store de la fenêtre (\"XXX\")"},
        }};
    const auto &[ident, french] = texts[std::size_t(Ord(reason.part))];
    return AppTexts()
        .Translate(QLatin1String(ident), QString::fromUtf8(french))
        .replace(QStringLiteral("XXX"), reason.detail);
}

} // namespace

// What detail holds depends on the kind: a name, a library id, a section number or the name of a
// readiness test. It is put in unescaped, so whoever shows the result as markup has to escape it
// first, as ReasonLine does. A kind without a case falls through to the empty string at the end.
QString NotComputedReasonText(const TPirdNotComputed &reason)
{
    switch (reason.kind) {
    case TLCANotComputed::lncNoData:
        return AppTexts()
            .Translate(QStringLiteral("NotComputedProductNoData"),
                       QStringLiteral("Le produit de fabricant \"%1\" ne déclare pas de données LCA"))
            .replace(QLatin1String("%1"), reason.detail);
    case TLCANotComputed::lncMissingEntry:
        // Only its id is known: which kind of entry it was is all the user
        // can go by.
        return AppTexts()
            .Translate(QStringLiteral("NotComputedEntryNotFound"),
                       QStringLiteral("La construction ou le produit de l'élément est introuvable (entrée de "
                                      "bibliothèque \"%1\")"))
            .replace(QLatin1String("%1"), reason.detail);
    case TLCANotComputed::lncNoEntry:
        return AppTexts().Translate(QStringLiteral("NoConstructionChosen"),
                                    QStringLiteral("Aucune construction n'est choisie"));
    case TLCANotComputed::lncOtherKind:
        return AppTexts()
            .Translate(
                QStringLiteral("EntryNeitherConstructionNorProduct"),
                QStringLiteral("L'entrée de bibliothèque \"%1\" n'est ni une construction ni un produit"))
            .replace(QLatin1String("%1"), reason.detail);
    case TLCANotComputed::lncProductUnfinished:
        // The part of the product still to choose, as the readiness names it.
        return ReadinessText(reason.detail);
    case TLCANotComputed::lncNoArea:
        return ReadinessText(QStringLiteral("Area"));
    case TLCANotComputed::lncNoGlazing:
        return ReadinessText(QStringLiteral("WinGlazing"));
    case TLCANotComputed::lncNoSituation:
        return ReadinessText(QStringLiteral("SelectedGroup"));
    case TLCANotComputed::lncUnknownDataset:
        return UnknownDatasetText(reason);
    // The reason carries only the material. The database named beside it is looked up when the
    // text is made, from the data version the host has at that moment.
    case TLCANotComputed::lncNoLCALink:
        // As the layer's fill says it.
        return AppTexts()
            .Translate(QStringLiteral("LCAerrorNoLCALink"),
                       QStringLiteral("Le matériau \"XXX\" n'est pas lié à \"YYY\""))
            .replace(QStringLiteral("XXX"), reason.detail)
            .replace(QStringLiteral("YYY"),
                     LCADataBaseNames[GetDataBaseOfVersion(ProjectHost().LCAGetDataVersion())]);
    case TLCANotComputed::lncNoLifespan:
        return AppTexts()
            .Translate(QStringLiteral("LCAerrorNoECCCLifespan"),
                       QStringLiteral("Le code ECCC-Bat attribué au matériau \"XXX\" ne permet pas de "
                                      "connaitre la durée de vie\""))
            .replace(QStringLiteral("XXX"), reason.detail);
    case TLCANotComputed::lncZeroConductivity:
        return AppTexts()
            .Translate(QStringLiteral("NotComputedZeroConductivity"),
                       QStringLiteral("Le matériau \"%1\" a une conductivité de 0"))
            .replace(QLatin1String("%1"), reason.detail);
    case TLCANotComputed::lncMissingMaterial:
        return AppTexts()
            .Translate(QStringLiteral("NotComputedMaterialNotFound"),
                       QStringLiteral("Le matériau \"%1\" de la construction est introuvable"))
            .replace(QLatin1String("%1"), reason.detail);
    case TLCANotComputed::lncNoUValueLayer:
        // The detail is the number of the section without a layer, beside
        // others that have one.
        if (!reason.detail.isEmpty())
            return AppTexts()
                .Translate(
                    QStringLiteral("NotComputedSectionNoUValueLayer"),
                    QStringLiteral("La section %1 de la construction n'a aucune couche pour la valeur U"))
                .replace(QLatin1String("%1"), reason.detail);
        return AppTexts().Translate(QStringLiteral("NotComputedNoUValueLayer"),
                                    QStringLiteral("La construction n'a aucune couche pour la valeur U"));
    case TLCANotComputed::lncNoLayer:
        if (!reason.detail.isEmpty())
            return AppTexts()
                .Translate(QStringLiteral("NotComputedSectionNoLayer"),
                           QStringLiteral("La section %1 de la construction n'a aucune couche"))
                .replace(QLatin1String("%1"), reason.detail);
        return AppTexts().Translate(QStringLiteral("NotComputedNoLayer"),
                                    QStringLiteral("La construction n'a aucune couche"));
    }
    return QString();
}

namespace
{

// A reason about the construction's section (from 0; -1 for the whole
// construction), numbered from 1 only beside others that share the area.
TPirdNotComputed SectionReason(TLCANotComputed kind, const TConstruction &construction, int section)
{
    const TMatSections &sections = construction.MatSections();
    // A section with a proportion of 0 takes no area and is not counted. With proportions 0.7 and
    // 0.3, section 1 gives the detail "2"; with 1 and 0 only one section counts, the detail stays
    // empty, and the text speaks of the construction as a whole.
    const auto shares = std::count_if(sections.cbegin(), sections.cend(),
                                      [](const TMatSection &s) { return s.relativeProportion > 0; });
    return TPirdNotComputed{kind, shares > 1 && section >= 0 ? QString::number(section + 1) : QString()};
}

} // namespace

// Gives the first reason found, or nullopt when none of the tests fails. Their order matters: a
// construction without any layer must be caught by ConstructionLayersMissing before the U value
// test, so that its reason equals the one the LCA gives and ElementReadiness can show the two as
// one.
std::optional<TPirdNotComputed> ConstructionNotComputed(const TConstruction &construction,
                                                        bool userResistances)
{
    // The first layer the U value takes whose material is stored with a
    // conductivity of 0 where it needs one, named.
    if (const TMaterial *material = construction.ConductivityMissingMaterial(userResistances))
        return TPirdNotComputed{TLCANotComputed::lncZeroConductivity, material->TranslatedName()};
    // Without any layer there, the LCA computes nothing either: one reason
    // for both.
    if (std::optional<TPirdNotComputed> none = ConstructionLayersMissing(construction))
        return none;
    // The 0 the calculation gives for a construction or a section without
    // a layer to take is no U value either.
    if (!construction.UValueLayersMissing(userResistances))
        return std::nullopt;
    return SectionReason(TLCANotComputed::lncNoUValueLayer, construction,
                         construction.SectionWithoutUValueLayer(userResistances));
}

// The one place where the lncNoLayer reason is made, so the detail comes out the same for whoever
// asks and the reasons compare as equal.
std::optional<TPirdNotComputed> ConstructionLayersMissing(const TConstruction &construction)
{
    if (!construction.LayersMissing())
        return std::nullopt;
    return SectionReason(TLCANotComputed::lncNoLayer, construction, construction.SectionWithoutLayer());
}

QString PhysicsNotComputedText(const TPirdNotComputed &reason)
{
    // The reason goes in unescaped, unlike in ReasonLine, so the result is plain text and not
    // markup.
    return AppTexts()
        .Translate(QStringLiteral("PhysicsNotComputed"), QStringLiteral("non calculé (%s)"))
        .replace(QLatin1String("%s"), NotComputedReasonText(reason));
}

// Stores the kind, detail and part of the reason in the element's input, from which NotComputedOf
// puts the same reason together again. Something added to TPirdNotComputed has to be carried
// through both, or it is lost on the way.
void MarkNotComputed(TLCAElement &element, const TPirdNotComputed &reason)
{
    TLCAElementInput &in = element.input;
    in.noImpactData = true;
    in.notComputed = reason.kind;
    in.notComputedDetail = reason.detail;
    in.notComputedPart = reason.part;
    // Nothing of it is counted, not even a layer.
    element.sections.clear();
    InitLCAPhasesOutput(in.impactsBTK);
}

TPirdNotComputed NotComputedOf(const TLCAElementInput &input)
{
    return TPirdNotComputed{input.notComputed, input.notComputedDetail, input.notComputedPart};
}

// Hands ok back, so a caller can test and report in one step. On a failure the text is added
// behind what message already holds: two failed tests leave two texts with <br> between them. On
// success message is not touched, so an earlier failure stays in it.
bool AddCalcErrorText(bool ok, const QString &name, QString &message)
{
    if (ok)
        return true;
    const QString ident = QStringLiteral("errMsgVarnok_") + name;
    // The ident was its own French default: the user read "errMsgVarnok_..."
    // wherever the dictionary had no row.
    QString french = ident;
    for (const auto &[known, text] : CalcErrorTexts())
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            french = text;
    if (!message.isEmpty())
        message += QStringLiteral("<br>");
    message += TranslateNM(ident, french);
    return false;
}

QString PlainReadinessText(const QString &message)
{
    QString text = message;
    // Line breaks become blanks before the other tags go; removed along with them, they would
    // leave the last word of one reason stuck to the first of the next.
    text.replace(QStringLiteral("<br>"), QStringLiteral(" "));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // Has to come before the entities are turned back: a name such as "<A>" is still "&lt;A&gt;"
    // here and so is not removed as a tag.
    text.remove(tag);
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // Must be the last entity. A text "&lt;" was escaped to "&amp;lt;" and ends here as "&lt;"
    // again; done first, it would go on to become "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.simplified();
}

// ---------------------------------------------------------------------------
// Comparers

namespace
{

// Ordinal, folding only the ASCII letters, as the element order always was.
int compareCaptions(const TPirdElem *a, const TPirdElem *b)
{
    const QString sa = a->caption();
    const QString sb = b->caption();
    // Moves a to z up to A to Z, for example 97 to 65. Other letters stay as they are, so "é" and
    // "É" count as different.
    const auto fold = [](char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; };
    const qsizetype n = std::min(sa.size(), sb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = fold(sa[i].unicode());
        const char16_t cb = fold(sb[i].unicode());
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Alike over the shared length, the shorter caption comes first: "Wall" before "Wall 2".
    if (sa.size() == sb.size())
        return 0;
    return sa.size() < sb.size() ? -1 : 1;
}

} // namespace

// Puts windows last and doors just before them. Among the rest, external elements come before
// internal ones, then the type of envelope decides and at last the caption. A null compares equal
// to anything, which is no usable order, so a list to be sorted must not hold one.
int CompareProjectElements(const TPirdElem *a, const TPirdElem *b)
{
    if (!a || !b)
        return 0;
    const bool winA = a->elemtype() == TPirdElemType::eltPirdWindow;
    const bool winB = b->elemtype() == TPirdElemType::eltPirdWindow;
    if (winA && winB)
        return compareCaptions(a, b);
    if (winA != winB)
        return winA ? 1 : -1;
    // From here on neither element is a window, so the sort key is asked only of other elements.
    const TPirdElemSortKey ka = a->SortKey();
    const TPirdElemSortKey kb = b->SortKey();
    if (ka.isDoor && kb.isDoor)
        return compareCaptions(a, b);
    if (ka.isDoor != kb.isDoor)
        return ka.isDoor ? 1 : -1;
    if (ka.isInternal != kb.isInternal)
        return ka.isInternal ? 1 : -1;
    // The higher ordinal comes first, so rearranging the values of this enum would change the
    // order of the elements.
    if (ka.envType != kb.envType)
        return Ord(ka.envType) > Ord(kb.envType) ? -1 : 1;
    return compareCaptions(a, b);
}

// Elements with the same index compare as equal, so their order among themselves is kept only by a
// stable sort. As in CompareProjectElements, a null equals everything and must stay out of a list
// to be sorted.
int CompareProjectElementsByIndex(const TPirdElem *a, const TPirdElem *b)
{
    if (!a || !b)
        return 0;
    if (a->IdxList() < b->IdxList())
        return -1;
    return a->IdxList() > b->IdxList() ? 1 : 0;
}
