/*
 * Turns the catalogue windows of a project into an order list and writes it as an .xlsx workbook.
 * ExportExcelFile collects the lines through WindowModelsOf, which merges equal windows with
 * AddWindowModel, and hands them to WriteWindowsSheet. There WindowsSheetCells lays the sheet out
 * as a map of cells, WriteXlsxFile stores that map under an unused file name, and the desktop is
 * asked to open it. The layout step writes no file and shows no message, so the content of a sheet
 * can be examined from its cells alone.
 */
#include "ui/materials/ReportWindowsDB.h"

#include "ui/materials/MatFileChooser.h"

#include "common/AppTexts.h"
#include "common/Clock.h"
#include "common/UserPrompts.h"
#include "materials/Glazings.h"
#include "materials/WindowsDB.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <xlsxwriter.h>

namespace
{

bool SameId(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The identifier is plain Latin-1, but the French text holds accents and has to be decoded as
// UTF-8 to keep them.
QString Tr(const char *ident, const char *french)
{
    return AppTexts().Translate(QLatin1String(ident), QString::fromUtf8(french));
}

// A catalogue without texts in the language still names its frame types
// and frames.
QString GroupText(const TWinGroup &group, const QString &lang)
{
    // A missing info entry and an entry with an empty title both fall back to the group's own
    // name.
    const TWinInfo *info = group.getInfoByLng(lang);
    return info && !info->Title.isEmpty() ? info->Title : group.Name;
}

QString FrameText(const TWinFrame &frame, const QString &lang)
{
    const QString info = frame.getInfoValue(lang);
    return info.isEmpty() ? frame.name : info;
}

} // namespace

// Searches the list from the front, so line order is the order in which each kind of window first
// turned up. Sizes are compared with ==: widths of 1.2 and 1.21 give two lines, however close they
// are.
void AddWindowModel(TWindowsModelDBs &list, const QString &producer, const QString &group, double width,
                    double height, const QString &frame, const QString &spacer, int shape, bool selfCleaning,
                    bool secure, int fixNumber, int count, double transomHeight)
{
    for (TWindowsModelDB &line : list) {
        if (SameId(line.idProducer, producer) && SameId(line.idGroup, group) && SameId(line.idFrame, frame) &&
            SameId(line.idSpacebar, spacer) && line.SHD_WinWidth == width && line.Shd_WinHeight == height &&
            line.iWinshape == shape && line.WinDBFixNumber == fixNumber &&
            line.SelfCleaning == selfCleaning && line.Secure == secure) {
            // Only the number changes here; the line keeps the transom height of the window that
            // created it.
            line.number += count;
            return;
        }
    }
    TWindowsModelDB line;
    line.SHD_WinWidth = width;
    line.Shd_WinHeight = height;
    line.idProducer = producer;
    line.idGroup = group;
    line.idFrame = frame;
    line.idSpacebar = spacer;
    line.iWinshape = shape;
    line.WinDBFixNumber = fixNumber;
    line.WinDBHautTraverse = transomHeight;
    line.SelfCleaning = selfCleaning;
    line.Secure = secure;
    line.number = count;
    list.append(line);
}

TWindowsModelDBs WindowModelsOf(const TPirdProject &project)
{
    TWindowsModelDBs list;
    for (int i = 0; i < project.WindowsCount(); ++i) {
        // The cast gives null for a null entry and for one that is not a TPirdWindow; both are
        // passed over, as are windows without the catalogue flag.
        const auto *win = dynamic_cast<const TPirdWindow *>(project.GetPirdWindows(i));
        if (!win || !win->IsWinDBProduct)
            continue;
        // One entry stands for NbObjects windows: two equal entries with 2 and 3 objects end as a
        // single line with number 5.
        AddWindowModel(list, win->WinDBProducer, win->WinDBGroupProd, win->Shd_WinWidth, win->Shd_WinHeight,
                       win->WinDBFrame, win->WinDBWinSpaceBar, win->WinDBShape, win->WinDBSelfCleaning,
                       win->WinDBSecure, win->WinDBFixNumber, win->NbObjects, win->WinDBHautTraverse);
    }
    return list;
}

bool WriteXlsxFile(const TSheetCells &cells, const QString &fileName, QString &error)
{
    // The library takes the path as bytes, so it is encoded the way Qt encodes file names on this
    // platform.
    const QByteArray name = QFile::encodeName(fileName);
    // This only sets up the workbook in memory. A path that cannot be written shows up as an error
    // of workbook_close.
    lxw_workbook *book = workbook_new(name.constData());
    if (!book) {
        error = QStringLiteral("Cannot create the workbook \"%1\".").arg(fileName);
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_error result = LXW_NO_ERROR;
    // The map is walked in key order, row by row and then by column, and the first failed write
    // ends the loop.
    for (auto it = cells.cbegin(); it != cells.cend() && result == LXW_NO_ERROR && sheet; ++it) {
        // Keys count from 1 and the library from 0, so key (7, 12) becomes row 6, column 11. Both
        // types are unsigned: a key of 0 would wrap to a huge index.
        const auto row = lxw_row_t(it.key().first - 1);
        const auto col = lxw_col_t(it.key().second - 1);
        const QVariant &v = it.value();
        switch (v.typeId()) {
        case QMetaType::Int:
            result = worksheet_write_number(sheet, row, col, v.toInt(), nullptr);
            break;
        case QMetaType::Double:
            result = worksheet_write_number(sheet, row, col, v.toDouble(), nullptr);
            break;
        // Any type other than int and double is written as its text, so a number meant for
        // calculation has to be stored as one of those two.
        default: {
            const QString text = v.toString();
            if (!text.isEmpty())
                result = worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
            break;
        }
        }
    }
    // Closing writes the file and also frees the workbook, so it runs after a failed write too,
    // and neither book nor sheet may be used afterwards.
    const lxw_error closed = workbook_close(book);
    if (!sheet) {
        error = QStringLiteral("Cannot add a sheet to \"%1\".").arg(fileName);
        return false;
    }
    // An error from a cell comes before one from closing, since it happened first.
    if (result == LXW_NO_ERROR)
        result = closed;
    if (result != LXW_NO_ERROR) {
        error = QString::fromUtf8(lxw_strerror(result)) + QStringLiteral(" (%1)").arg(fileName);
        return false;
    }
    return true;
}

// The pointers are kept without taking ownership, so the project, database and glazing list must
// outlive this object.
TdmReportWindowsDB::TdmReportWindowsDB(const TPirdProject *project, const TWinDBList *winDB,
                                       const TGlazingList *glazings, const QString &lang, int langId)
    : FProject(project), FWinDB(winDB), FGlazings(glazings), FLang(lang), FLangId(langId)
{
}

QString TdmReportWindowsDB::ExportExcelFile(const QString &producerId)
{
    if (!FProject)
        return {};
    const TWindowsModelDBs list = WindowModelsOf(*FProject);
    // Windows entered by hand are not ordered from a producer: a sheet
    // without any line would only puzzle.
    if (list.isEmpty()) {
        InformUser(Tr("WinListNoCatalogueWindow",
                      "Le projet ne contient aucune fenêtre choisie dans le catalogue d'un fabricant : "
                      "la liste des fenêtres à commander est vide."));
        return {};
    }
    return WriteWindowsSheet(producerId, list, FProject->AuthorAddr.company, FProject->OwnerAddr.company,
                             FProject->ProjectAddr.company);
}

TSheetCells TdmReportWindowsDB::WindowsSheetCells(const QString &producerId, const TWindowsModelDBs &list,
                                                  const QString &authorCompany, const QString &ownerCompany,
                                                  const QString &projectCompany) const
{
    TSheetCells cells;
    // Without a database each producer lookup gives null, and the cells that depend on it stay
    // empty.
    const auto producerOf = [this](const QString &id) -> TWinProducer * {
        return FWinDB ? FWinDB->GetWinProducerById(id) : nullptr;
    };
    // The shift of the columns: with all producers listed, column 1 names the producer and the
    // others run from 2 to 12; for one producer they run from 1 to 11. Headings and lines must use
    // the same shift.
    const int p = producerId.isEmpty() ? 1 : 0;
    if (p == 1) {
        cells[{1, 1}] = Tr("WinListForProducerAll", "Liste des fenêtres de tous les fabricants");
    } else {
        const TWinProducer *producer = producerOf(producerId);
        cells[{1, 1}] = Tr("WinListForProducer", "Liste des fenêtres ") + QLatin1Char(' ') +
                        (producer ? producer->name : QString());
    }
    cells[{3, 1}] = Tr("BuildingName", "Projet:");
    cells[{3, 2}] = projectCompany;
    cells[{4, 1}] = Tr("Maitre_Ouvr1", "Maître de l'ouvrage:");
    cells[{4, 2}] = ownerCompany;
    cells[{5, 1}] = Tr("Name_Bureau", "Auteur du justificatif thermique:");
    cells[{5, 2}] = authorCompany;
    if (p == 1)
        cells[{7, 1}] = TranslateNM(QStringLiteral("WinDBProducer"), QStringLiteral("Fabricant"));
    cells[{7, p + 1}] = Tr("idgroup", "Type de cadre");
    cells[{7, p + 2}] = Tr("nbobjects", "Quantité");
    cells[{7, p + 3}] = Tr("SHD_Width", "Largeur");
    cells[{7, p + 4}] = Tr("SHD_Height", "Hauteur");
    cells[{7, p + 5}] = Tr("WinShape", "Forme");
    cells[{7, p + 6}] = Tr("WinFrame", "Cadre");
    cells[{7, p + 7}] = Tr("WinGlaz", "Vitrage");
    cells[{7, p + 8}] = Tr("WinDBFixNumber", "Nb. vantail fix");
    cells[{7, p + 9}] = Tr("WinHaut", "Haut de la traverse");
    cells[{7, p + 10}] = Tr("WinSecure", "Secure");
    cells[{7, p + 11}] = Tr("WinSelf", "Auto-nettoyant");

    for (int i = 0; i < list.size(); ++i) {
        const TWindowsModelDB &line = list[i];
        // A line lacking its group, frame or spacer id is not listed. The row follows the index in
        // the list, so with the second of three lines left out, rows 8 and 10 are filled.
        if (line.idGroup.isEmpty() || line.idFrame.isEmpty() || line.idSpacebar.isEmpty())
            continue;
        const int row = 8 + i;
        // Whatever is not found leaves its own cells empty.
        TWinProducer *producer = producerOf(line.idProducer);
        if (p == 1)
            cells[{row, 1}] = producer ? producer->name : QString();
        const TWinGroup *group = producer ? producer->WinGroups.getObjectByStr(line.idGroup) : nullptr;
        cells[{row, p + 1}] = group ? GroupText(*group, FLang) : QString();
        cells[{row, p + 2}] = line.number;
        cells[{row, p + 3}] = line.SHD_WinWidth;
        cells[{row, p + 4}] = line.Shd_WinHeight;
        cells[{row, p + 5}] = line.iWinshape;
        const TWinFrame *frame = producer ? producer->WinFrames.getObjectByStr(line.idFrame) : nullptr;
        cells[{row, p + 6}] = frame ? FrameText(*frame, FLang) : QString();
        // The glazing is reached through the spacer: producer, spacer by id, then its glazing in
        // FGlazings. A miss at any step leaves the glazing name empty.
        TWinSpacebar *spacer = producer ? producer->WinSpacebars.getObjectByStr(line.idSpacebar) : nullptr;
        const TGlazing *glazing = spacer ? spacer->getGlazing(FGlazings) : nullptr;
        cells[{row, p + 7}] = glazing ? glazing->GetTranslatedName(FLangId) : QString();
        cells[{row, p + 8}] = line.WinDBFixNumber;
        cells[{row, p + 9}] = line.WinDBHautTraverse;
        cells[{row, p + 10}] = line.Secure ? QStringLiteral("X") : QString();
        cells[{row, p + 11}] = line.SelfCleaning ? QStringLiteral("X") : QString();
    }
    return cells;
}

QString TdmReportWindowsDB::WriteWindowsSheet(const QString &producerId, const TWindowsModelDBs &list,
                                              const QString &authorCompany, const QString &ownerCompany,
                                              const QString &projectCompany)
{
    const TSheetCells cells =
        WindowsSheetCells(producerId, list, authorCompany, ownerCompany, projectCompany);
    QString folder = OutputFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(folder);
    // A new file each time: a sheet still open in the spreadsheet program
    // keeps its file.
    const QString stamp = Clock().Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString fileName = QDir(folder).filePath(QStringLiteral("windows-list-%1.xlsx").arg(stamp));
    // The stamp counts whole seconds, so a second sheet within the same second gets the suffix -2,
    // the next one -3.
    for (int n = 2; QFileInfo::exists(fileName); ++n)
        fileName = QDir(folder).filePath(QStringLiteral("windows-list-%1-%2.xlsx").arg(stamp).arg(n));
    QString error;
    if (!WriteXlsxFile(cells, fileName, error)) {
        ShowUserError(error);
        return {};
    }
    // Failing to open the sheet is reported with its path, but the name is still returned because
    // the file has been written.
    if (!MatFileChooser().OpenDocument(fileName))
        ShowUserError(Tr("MinergieExcel", "Impossible de démarrer Excel.") + QLatin1Char('\n') + fileName);
    return fileName;
}
