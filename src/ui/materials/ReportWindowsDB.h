#pragma once

// The project's windows of the windows-products database as a spreadsheet
// for ordering them: equal windows grouped into one line with their number,
// written as an .xlsx file that the desktop's spreadsheet program opens.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

class TGlazingList;
class TPirdProject;
class TWinDBList;

// One line of the list.
struct TWindowsModelDB {
    double SHD_WinWidth = 0;
    double Shd_WinHeight = 0;
    QString idProducer;
    QString idGroup;
    QString idFrame;
    QString idSpacebar;
    int iWinshape = 0;
    int WinDBFixNumber = 0;
    double WinDBHautTraverse = 0;
    bool SelfCleaning = false;
    bool Secure = false;
    int number = 0;
};
using TWindowsModelDBs = QList<TWindowsModelDB>;

// Adds count to the first equal line (ids compared without case, sizes
// exactly, the transom height not compared) or appends a line.
void AddWindowModel(TWindowsModelDBs &list, const QString &producer, const QString &group, double width,
                    double height, const QString &frame, const QString &spacer, int shape, bool selfCleaning,
                    bool secure, int fixNumber, int count, double transomHeight);
// The lines of the project's windows that are database products, in order.
TWindowsModelDBs WindowModelsOf(const TPirdProject &project);

// A sheet as cells: (row, column) from 1 -> an int, a double or a text.
using TSheetCells = QMap<QPair<int, int>, QVariant>;

// Writes the cells into a new .xlsx file (empty texts are not written).
// False with the writer's error text when the file cannot be written.
bool WriteXlsxFile(const TSheetCells &cells, const QString &fileName, QString &error);

class TdmReportWindowsDB
{
  public:
    // project may be null (nothing is exported then). lang: the language key
    // of the texts ("fr", ...), langId the interface language of glazing
    // names.
    TdmReportWindowsDB(const TPirdProject *project, const TWinDBList *winDB, const TGlazingList *glazings,
                       const QString &lang, int langId);

    // Where the sheets are written (the user's cache folder unless set).
    QString OutputFolder;

    // Builds the list from the project and writes and opens the sheet; an
    // empty producerId lists all producers. The file written, or empty.
    QString ExportExcelFile(const QString &producerId);
    // The cells of the sheet.
    TSheetCells WindowsSheetCells(const QString &producerId, const TWindowsModelDBs &list,
                                  const QString &authorCompany, const QString &ownerCompany,
                                  const QString &projectCompany) const;
    // Writes the sheet into a new file of the output folder and opens it;
    // a failure is told to the user. The file written, or empty.
    QString WriteWindowsSheet(const QString &producerId, const TWindowsModelDBs &list,
                              const QString &authorCompany, const QString &ownerCompany,
                              const QString &projectCompany);

  private:
    const TPirdProject *FProject;
    const TWinDBList *FWinDB;
    const TGlazingList *FGlazings;
    QString FLang;
    int FLangId;
};
