#pragma once

// Construction exchange files: one construction of the libraries with every
// simple material it uses, as the materials block of a project file
// ("BEGIN MATERIALS", one block per entry, "END"; Windows-1252, CR LF), so
// that another installation reads it into its projects library.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TBasicMaterialDB;
class TMaterialList;

// The filter of both file dialogs and the default suffix.
QString ConstructionExchangeFilter();
inline constexpr const char *ConstructionExchangeSuffix = "pird";

// The lines of the exchange file of a construction entry (by id): the
// simple entries its layers use, each once, in section and layer order,
// then the construction itself. Only the frame lines for an unknown id.
QStringList ConstructionExchangeLines(const TMaterialList &list, const QString &consId);
// Writes them, replacing the file. Raises EFileError when the file cannot
// be written; a partly written file is closed either way.
void WriteConstructionExchangeFile(const TMaterialList &list, const QString &consId, const QString &fileName);

struct TExchangeImport {
    bool Accepted = false; // the first line was "BEGIN MATERIALS"
    int Blocks = 0;        // entry blocks read
    int Added = 0;         // entries added to or updated in the projects library
};
// Reads an exchange file into the projects library beside what is there
// (an entry that nothing computes with is replaced; another version of one
// that something does becomes an entry of its own); the changed layer ids
// go to newIds as the project file does.
// Nothing is read past a first line other than "BEGIN MATERIALS" (case
// ignored). Raises EFileError when the file cannot be read and
// EMaterialsDBError when a library refuses an entry or cannot be saved.
TExchangeImport ReadConstructionExchangeFile(TMaterialList &list, const QString &fileName,
                                             QStringList &newIds);

// ---- the constructions browser's commands ----
// "&Exporter...": asks for the file and writes the construction of entry;
// does nothing for an entry that is not a construction or when the dialog
// is cancelled. True when the file was written. Errors are raised.
bool ExportConstructionExchange(QWidget *parent, const TMaterialList &list, const TBasicMaterialDB *entry);
// "Importer...": asks for the file and reads it into the libraries. A file
// that is not an exchange file is refused with a message, nothing read.
// Otherwise refreshList (the browser's list filled again and filtered)
// runs before the count is shown, because the import may have replaced or
// removed entries the list's rows point at. newIds is the open project's
// list of new layer ids (a scratch list without project). True when a file
// was read. Errors are raised.
bool ImportConstructionExchange(QWidget *parent, TMaterialList &list, QStringList &newIds,
                                const std::function<void()> &refreshList);

class TfmMaterialsDBSearch;
// Gives a constructions browser its "&Exporter..." and "Importer..."
// handlers (the export of the focused construction, the import into the
// program's material list with the open project's new ids; the browser's
// list refilled and filtered after it). The program runs it on every
// browser it creates.
void ConnectConstructionExchange(TfmMaterialsDBSearch &browser);
