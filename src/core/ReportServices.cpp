/*
 * Connects the data module with the report engine: it keeps the user's report choices in the
 * configuration, gathers project data, titles and logos, and passes them to the engine that shows
 * the report. ShowPirdReport runs the whole course, from the options dialog through the
 * calculation to the display, and turns exceptions into a message. The other report methods let
 * exceptions through to the caller. The project is asked from the data module on each call, and
 * without one the project reports are not shown. FLogoCust holds the picture last loaded by
 * ImportCustBMP or LoadCustBMP.
 */
#include "core/ReportServices.h"

#include "core/Folders.h"
#include "core/dmTormeli.h"

#include "common/FileUtils.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "common/UserPrompts.h"
#include "project/PathCase.h"
#include "project/PirdProject.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>

namespace
{

const QString kReports = QStringLiteral("Reports");

QImage ReadPicture(const QString &fileName)
{
    // A reader is used rather than the QImage constructor because it can say why the picture
    // failed, which goes into the exception. The image returned is therefore not null.
    QImageReader reader(fileName);
    QImage image = reader.read();
    if (image.isNull())
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reader.errorString()));
    return image;
}

QString ProgramLogoFile()
{
    // The name is resolved without regard to case, so the file is also found on a file system
    // where "CustBmp.bmp" is a different name.
    return ResolvePathIgnoringCase(AppFolder() + QStringLiteral("custbmp.bmp"));
}

} // namespace

QString ReportChecksToText(TReportChecks checks)
{
    // The names come out in enum order, joined by commas without blanks; an empty set gives an
    // empty text. The result is what ReportChecksFromText takes apart.
    QStringList names;
    for (TReportCheck c : EnumRange<TReportCheck>())
        if (checks.contains(c))
            names << ReportCheckIdents[c];
    return names.join(QLatin1Char(','));
}

TReportChecks ReportChecksFromText(const QString &text)
{
    TReportChecks checks;
    // The loop asks for each known check instead of walking the text, so the order of names does
    // not matter, repeated ones count once and unknown ones are ignored.
    for (TReportCheck c : EnumRange<TReportCheck>())
        if (IndexOfFieldText(text, ReportCheckIdents[c], QStringLiteral(",")) >= 0)
            checks.insert(c);
    return checks;
}

THostSlot<IReportEngine> &IReportEngine::Slot()
{
    return StaticHostSlot<IReportEngine, IReportEngine>();
}

TReportServices::TReportServices(TdmTormeli &dm) : FDm(dm) {}

TReportChecks TReportServices::GetReportChecks() const
{
    // Without a stored value the text is empty and so is the set.
    return ReportChecksFromText(FDm.GetConfString(QStringLiteral("pird"), QString(), kReports));
}

void TReportServices::SetReportChecks(TReportChecks value)
{
    FDm.SetConfString(QStringLiteral("pird"), ReportChecksToText(value), kReports);
}

TReportOpts TReportServices::GetReportOpts() const
{
    // The defaults 1, 3 and 0 hold for each key on its own, so a configuration with only some of
    // the keys still gives complete options.
    TReportOpts opts;
    opts.indicator1 = FDm.GetConfInt(QStringLiteral("indicator1"), 1, kReports);
    opts.indicator2 = FDm.GetConfInt(QStringLiteral("indicator2"), 3, kReports);
    opts.unitType = FDm.GetConfInt(QStringLiteral("unitType"), 0, kReports);
    return opts;
}

void TReportServices::SetReportOpts(const TReportOpts &value)
{
    FDm.SetConfInt(QStringLiteral("indicator1"), value.indicator1, kReports);
    FDm.SetConfInt(QStringLiteral("indicator2"), value.indicator2, kReports);
    FDm.SetConfInt(QStringLiteral("unitType"), value.unitType, kReports);
}

bool TReportServices::SelectPirdReportOptions(bool choices, bool LCArep)
{
    // The engine edits local copies. They are stored only when it returns true, so a refused
    // selection leaves the configuration as it was.
    TReportChecks checks = GetReportChecks();
    TReportOpts opts = GetReportOpts();
    if (!ReportEngine().SelectReportOptions(checks, opts, choices, LCArep))
        return false;
    SetReportChecks(checks);
    SetReportOpts(opts);
    return true;
}

bool TReportServices::ShowPirdReport()
{
    // The selection travels through the configuration: SelectPirdReportOptions stores it, and
    // GetReportChecks and GetReportOpts read it back below. The false for LCArep is passed on to
    // the engine's dialog.
    if (!SelectPirdReportOptions(true, false))
        return false;
    try {
        const TReportChecks checks = GetReportChecks();
        if (checks.contains(TReportCheck::RepLCALenoz))
            return true; // that report does not exist in this program
        // This check takes precedence: when it is set, the material report is not shown, whatever
        // other checks the set contains.
        if (checks.contains(TReportCheck::RepLCAReport)) {
            TPirdProject *project = FDm.project();
            if (!project)
                return false;
            // The calculation must succeed before the XML is made, since the XML is built from
            // project->LCABuilding.
            if (!project->CalcLCA(-1)) {
                // One message: the report did not come. The engine's text
                // is appended after translating so that no project text
                // reaches the dictionary.
                QString text = FDm.Translate(QStringLiteral("LCAReportCalcFailed"),
                                             QStringLiteral("Le calcul de l'écobilan a échoué ; le rapport "
                                                            "n'est pas produit."));
                const QString &error = project->LCABuilding.output.lcaError;
                if (!error.isEmpty())
                    text += QStringLiteral("\r\n") + error;
                FDm.MainForm().MessageDlg(text, mtError, mbOK, 0);
                return false;
            }
            const TReportOpts opts = GetReportOpts();
            // Norm and options are fetched once and given to both engine calls, so the display
            // works with the same values as the XML.
            const TLCANorm norm = FDm.LCAGetCalcNorm();
            const TLCACalcOptions options = FDm.LCAGetCalcOptions();
            const int language = FDm.ActiveLang();
            const QString xml = ReportEngine().LCABuildingToReportXML(
                project->LCABuilding, norm, options, opts.unitType, 1, language, opts.indicator1);
            ReportEngine().ShowLCAReport(xml, true, opts.indicator1, opts.indicator2, opts.unitType, true,
                                         true, norm, options);
            return true;
        }
        ReportEngine().ShowPirdMaterialReport(checks);
        // An abort ends quietly with false; the handler for other exceptions is the one that shows
        // a message.
        return true;
    } catch (const EAbort &) {
        return false;
    } catch (const std::exception &e) {
        // The report did not come: the user is told why. The engine has
        // released what the failed report had prepared.
        ShowUserError(FDm.Translate(QStringLiteral("ReportFailed"),
                                    QStringLiteral("Le rapport n'a pas pu être produit.")) +
                      QStringLiteral("\r\n") + ExceptionText(e));
        return false;
    }
}

int TReportServices::LanguageOf(int IdLanguage) const
{
    // Zero is a language of its own, so only negative numbers stand for the active language: -1
    // with German active gives 1.
    if (IdLanguage >= 0)
        return IdLanguage;
    return FDm.ActiveLang();
}

QString TReportServices::FormatRPTApplicationTitle(int IdLanguage) const
{
    QString format;
    // Ids outside 1 to 3, including 0, take the French wording.
    switch (LanguageOf(IdLanguage)) {
    case 1:
        format = QStringLiteral("Computerprogramm %s");
        break;
    case 2:
    case 3:
        format = QStringLiteral("Software %s");
        break;
    default:
        format = QStringLiteral("Logiciel %s");
    }
    // With id 1 this yields "Computerprogramm " followed by the name, " v." and the version. The
    // inserted text is not searched again for "%s".
    return format.replace(QStringLiteral("%s"), TdmTormeli::ApplicationName() + QStringLiteral(" v.") +
                                                    TdmTormeli::ApplicationVersion());
}

QString TReportServices::FormatRPTApplicationOwner(int IdLanguage) const
{
    QString format;
    switch (LanguageOf(IdLanguage)) {
    case 1:
        format = QStringLiteral("Software gehört: %s");
        break;
    case 2:
        format = QStringLiteral("Software belongs to: %s");
        break;
    case 3:
        format = QStringLiteral("Software appartenente a: %s");
        break;
    default:
        format = QStringLiteral("Logiciel appartenant à: %s");
    }
    return format.replace(QStringLiteral("%s"), FDm.ApplicationOwner());
}

// The file name argument is ignored: the name shown is the data module's current file, which is
// why ShowBitmapReport can pass an empty text.
QString TReportServices::FormatRPTProjectFilename(const QString & /*aFilename*/, int IdLanguage) const
{
    QString format;
    switch (LanguageOf(IdLanguage)) {
    case 1:
        format = QStringLiteral("Datei: %s");
        break;
    case 2:
    case 3:
        format = QStringLiteral("File: %s");
        break;
    default:
        format = QStringLiteral("Fichier: %s");
    }
    return format.replace(QStringLiteral("%s"), FDm.GetCurrentFileNameName());
}

void TReportServices::ShowBitmapReport(const QImage &bitmap, const QString &title, const QString &subtitle)
{
    TPirdProject *project = FDm.project();
    if (!project)
        return;
    // The override cursor needs a QGuiApplication; under a plain QCoreApplication, or with no
    // application object, both the setting and the restoring are skipped.
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Override cursors are kept on a stack, so each one set must be taken off once. The destructor
    // does this on every way out, also when the engine throws.
    struct TRestore {
        bool Gui;
        ~TRestore()
        {
            if (Gui)
                QGuiApplication::restoreOverrideCursor();
        }
    } restore{gui};
    // The -1 below selects the active language for all three header texts.
    TBitmapReportRow row;
    row.ApplicationNameVersion = FormatRPTApplicationTitle(-1);
    row.ApplicationOwner = FormatRPTApplicationOwner(-1);
    row.projectfilename = FormatRPTProjectFilename(QString(), -1);
    row.ProjectName = project->ProjectAddr.company;
    row.Title = title;
    row.subtitle = subtitle;
    row.imBitmap = bitmap;
    row.imLogo = GetLogo();
    ReportEngine().ShowBitmapReport(row);
}

QImage TReportServices::GetLogo()
{
    // Read from the program's Qt resources, so a customer picture held in FLogoCust has no effect
    // on it. A resource that cannot be loaded gives a null image, not an exception.
    return QImage(QStringLiteral(":/varnok/logo.png"));
}

void TReportServices::GetLCAElementReportXML(const TLCAElement &elem, int bls, TLCAWorkType workType)
{
    TPirdProject *project = FDm.project();
    if (!project)
        return;
    // Norm and options come from the project here, whereas ShowPirdReport takes them from the data
    // module.
    const QString xml = ReportEngine().LCAElementToXML(elem, bls, workType, project->LCACalcNorm,
                                                       project->LCACalcOpts, FDm.ActiveLang());
    ReportEngine().ShowLCAElementReport(xml);
}

void TReportServices::ImportCustBMP(const QString &aFilename)
{
    // Emptied first, so that a picture that cannot be read leaves no earlier logo behind when
    // ReadPicture throws.
    FLogoCust = QImage();
    FLogoCust = ReadPicture(aFilename);
    const QString target = CustomerBmpFile();
    // QImage::save does not create folders, so the target's folder has to exist before the save.
    // If the save fails, the exception leaves the new picture in FLogoCust.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!FLogoCust.save(target, "BMP"))
        throw EFileError(QStringLiteral("Cannot create file \"%1\".").arg(target));
}

bool TReportServices::LoadCustBMP()
{
    FLogoCust = QImage();
    const QString customer = UserDataFolder() + QStringLiteral("customer.bmp");
    const bool isCustomer = QFileInfo(customer).isFile();
    // Without a customer file the program's logo is loaded, and false tells the caller so. If the
    // chosen picture cannot be read, the exception leaves FLogoCust empty.
    FLogoCust = ReadPicture(isCustomer ? customer : ProgramLogoFile());
    return isCustomer;
}

QImage TReportServices::LoadCustomerBMP() const
{
    const QString customer = CustomerBmpFile();
    // Returns the picture without storing it in FLogoCust; as in LoadCustBMP, an unreadable
    // customer file raises and does not fall back to the program's logo.
    return ReadPicture(QFileInfo(customer).isFile() ? customer : ProgramLogoFile());
}

// ---- the data module's members ----------------------------------------------

TReportServices &TdmTormeli::ReportServices()
{
    // Created at the first call and then reused, so FLogoCust lasts between calls. The services
    // hold a reference to this data module and must not be used after it is gone.
    if (!FReportServices)
        FReportServices = std::make_shared<TReportServices>(*this);
    return *FReportServices;
}
