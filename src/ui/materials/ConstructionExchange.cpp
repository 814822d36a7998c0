/*
 * Writes one construction with the materials it uses to a text file and reads such a file back
 * into a material list. The export goes from the file dialog through the list of lines to encoded
 * bytes; the import decodes the bytes and hands them to the list's loader line by line. The two
 * command functions add the dialogs and messages around this, and ConnectConstructionExchange
 * hangs them on a browser. After an import the browser's rows may point at entries that are gone,
 * so its list has to be refilled before anything repaints it.
 */
#include "ui/materials/ConstructionExchange.h"

#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/MatFileChooser.h"
#include "ui/materials/MaterialBrowserHost.h"

#include "common/AppTexts.h"
#include "common/FileUtils.h"
#include "common/UserPrompts.h"
#include "core/dmTormeli.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBSerial.h"
#include "materials/MaterialList.h"
#include "project/PirdElem.h"
#include "project/PirdProject.h"

#include <QFile>
#include <QTextStream>

namespace
{

const QString BeginMaterials = QStringLiteral("BEGIN MATERIALS");

QString FileErrorText(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason);
}

// Shows the loader's warnings for the time of an import when nobody else
// listens to them.
class TWarningListener
{
  public:
    // FOwn is settled before the body installs a handler, so it records whether the list had none
    // on entry.
    explicit TWarningListener(TMaterialList &list) : FList(list), FOwn(!list.OnWarning)
    {
        if (FOwn)
            FList.OnWarning = [](const QString &text) { WarnUser(text); };
    }
    ~TWarningListener()
    {
        // A handler that was there before is left in place; only the one installed here is taken
        // away.
        if (FOwn)
            FList.OnWarning = nullptr;
    }
    // A copy would clear the handler when it is destroyed, while the first listener still counts
    // on it.
    TWarningListener(const TWarningListener &) = delete;
    TWarningListener &operator=(const TWarningListener &) = delete;

  private:
    TMaterialList &FList;
    bool FOwn;
};

} // namespace

QString ConstructionExchangeFilter()
{
    return QStringLiteral("Pird constructions|*.pird");
}

// Each used entry is serialised on its own and cut into lines, with the frame lines around them.
// Entries the list reports without an object are passed over.
QStringList ConstructionExchangeLines(const TMaterialList &list, const QString &consId)
{
    QList<QPair<QString, TBasicMaterialDB *>> used;
    list.FillUsedMaterialsDBBTK(used, consId);
    QStringList lines{BeginMaterials};
    for (const auto &pair : std::as_const(used)) {
        if (!pair.second)
            continue;
        QString block;
        {
            // The inner scope ends the stream before block is split, so all it wrote has reached
            // the string.
            QTextStream out(&block);
            SaveToProjectFile(*pair.second, out);
        }
        // The serialised value is escaped: a block never holds a line break
        // of its own, so its three lines come back as they were written.
        lines.append(block.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }
    lines.append(QStringLiteral("END"));
    return lines;
}

void WriteConstructionExchangeFile(const TMaterialList &list, const QString &consId, const QString &fileName)
{
    // The bytes are complete before the file is opened, because opening truncates it: an exception
    // while the lines are built leaves an existing file untouched.
    TPirdFileWriter writer;
    for (const QString &line : ConstructionExchangeLines(list, consId))
        writer.WriteLine(line);
    const QByteArray bytes = writer.ToBytes();
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFileError(FileErrorText(fileName, file.errorString()));
    const bool written = file.write(bytes) == bytes.size();
    // Taken before close, which can reset the error text of the device.
    const QString error = file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError)
        throw EFileError(FileErrorText(fileName, error));
}

TExchangeImport ReadConstructionExchangeFile(TMaterialList &list, const QString &fileName,
                                             QStringList &newIds)
{
    // A file that cannot be opened raises, whereas one with the wrong first line comes back with
    // Accepted false and both counts 0. The caller has to tell the two apart.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(FileErrorText(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();

    TPirdFileReader reader = TPirdFileReader::FromBytes(bytes);
    TExchangeImport result;
    // Eof is tested first, so an empty file is refused without a read past its end.
    if (reader.Eof() || reader.ReadLine().compare(BeginMaterials, Qt::CaseInsensitive) != 0)
        return result;
    result.Accepted = true;
    // Hands the loader one line per call and returns false at the end, leaving line unchanged. It
    // refers to the local reader and must not outlive this function.
    const auto readLine = [&reader](QString &line) {
        if (reader.Eof())
            return false;
        line = reader.ReadLine();
        return true;
    };
    // Another project may be open, and others compute with the projects
    // library: the file's versions come beside theirs.
    result.Blocks = list.loadFromProjectFile(readLine, true, newIds, result.Added, nullptr,
                                             TMaterialList::TProjectReading::prAlongside);
    return result;
}

bool ExportConstructionExchange(QWidget *parent, const TMaterialList &list, const TBasicMaterialDB *entry)
{
    if (!entry || entry->MaterialType() != TMDBMaterialType::mdbmatTypeConstruction)
        return false;
    QString fileName;
    if (!MatFileChooser().ChooseSaveFile(parent, ConstructionExchangeFilter(),
                                         QLatin1String(ConstructionExchangeSuffix), fileName))
        return false;
    // The entry is passed on by its id, so list has to be the one that holds it; an unknown id
    // would give a file with the frame lines only.
    WriteConstructionExchangeFile(list, entry->id, fileName);
    return true;
}

bool ImportConstructionExchange(QWidget *parent, TMaterialList &list, QStringList &newIds,
                                const std::function<void()> &refreshList)
{
    QString fileName;
    if (!MatFileChooser().ChooseOpenFile(parent, ConstructionExchangeFilter(), fileName))
        return false;
    // The loader tells about constructions it had to drop; the user hears of
    // them here unless the program listens already.
    TWarningListener listener(list);
    TExchangeImport result;
    try {
        result = ReadConstructionExchangeFile(list, fileName, newIds);
    } catch (const std::exception &) {
        // A read that stopped half-way may have replaced entries already.
        if (refreshList)
            refreshList();
        // Rethrows the same exception with its type, after the rows have been renewed.
        throw;
    }
    if (!result.Accepted) {
        ShowUserError(AppTexts().Translate(QStringLiteral("ErrorOpeningPIRDProj"),
                                           QStringLiteral("Erreur lors de l'ouverture de votre projet")));
        // Nothing was loaded, so the rows are still valid and no refresh is needed.
        return false;
    }
    // Entries the rows point at may be gone: the list is refilled before
    // any box can repaint it.
    if (refreshList)
        refreshList();
    InformUser(
        AppTexts().Translate(QStringLiteral("NbConstrMatAddedOrUpdated"),
                             QStringLiteral("Nombre de constructions/matériaux ajoutés ou modifiés :")) +
        QLatin1Char(' ') + QString::number(result.Added));
    return true;
}

void ConnectConstructionExchange(TfmMaterialsDBSearch &browser)
{
    // The handlers capture nothing and look up the material list at each click, so one that is
    // replaced after the connection is still found.
    browser.OnConstructionExport = [](TfmMaterialsDBSearch &b) {
        const TMaterialList *list = MaterialBrowserHost().MaterialList();
        const TMatDBRec *rec = b.FocusedRec();
        if (list && rec)
            ExportConstructionExchange(&b, *list, rec->mat);
    };
    browser.OnConstructionImport = [](TfmMaterialsDBSearch &b) {
        TMaterialList *list = MaterialBrowserHost().MaterialList();
        if (!list)
            return;
        // Without a project the loader still wants a list of new ids.
        QStringList scratch;
        TPirdProject *project = dmTormeli ? dmTormeli->project() : nullptr;
        // A reference, not a copy: the loader appends straight to the open project's list.
        QStringList &newIds = project ? project->newIds : scratch;
        // Capturing the browser by reference is enough, since the callback is used only while the
        // import runs. The list is filled first, then filtered.
        ImportConstructionExchange(&b, *list, newIds, [&b] {
            b.FillList(true);
            b.ApplyFilter(-1);
        });
    };
}
