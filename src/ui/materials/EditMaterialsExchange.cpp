// What moves construction data in and out of the construction editor: one
// section or layer through the clipboard, a construction of the database
// imported in place of the edited one, the edited one saved as a new user
// construction, and its IFC text.

#include "ui/materials/EditMaterials.h"

#include "ui/materials/ConstructionEditorChoices.h"
#include "ui/materials/EditMaterialsWidgets.h"

#include "core/dmTormeli.h"
#include "core/ui/PageHost.h"
#include "core/ui/UpperServices.h"

#include "common/AppTexts.h"
#include "common/Errors.h"
#include "common/FileUtils.h"
#include "common/GuidUtils.h"
#include "common/StrUtils.h"
#include "common/UserPrompts.h"
#include "common/Win1252.h"
#include "common/widgets/GridExportWidgets.h"
#include "common/widgets/Guarded.h"
#include "materials/CalcOptions.h"
#include "materials/ConsString.h"
#include "materials/Construction.h"
#include "materials/IfcExport.h"
#include "materials/IfcUtils.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBInformation.h"
#include "materials/MatDBRecords.h"
#include "materials/MaterialList.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace
{

// The first field of a clipboard text. BuildClipboardText writes these words and ReadClipboardItem
// compares them exactly, so a changed word makes texts copied before unreadable.
const QString SectionKind = QStringLiteral("PIRD-clipboard-Section");
const QString LayerKind = QStringLiteral("PIRD-clipboard-Layer");

} // namespace

// ---------------------------------------------------------------------------
// The program's answers

void IConstructionEditorChoices::AddUserConstruction(std::unique_ptr<TConstructionMaterialDB> entry)
{
    // Without a list the entry is simply destroyed with its pointer when the method returns.
    TMaterialList *list = dmTormeli ? dmTormeli->MaterialList() : nullptr;
    if (!list)
        return;
    // The library takes the entry only when it accepts it.
    if (list->AddMaterialDB(entry.get(), TMaterialsOrigin::matorgUser) < 0)
        return;
    // From here the list owns the entry. Released earlier, a refused entry would leak; not
    // released, it would be deleted while the list still holds it.
    entry.release();
    list->SaveMaterialsDBList();
}

bool IConstructionEditorChoices::InputText(QWidget *parent, const QString &caption, const QString &prompt,
                                           QString &value)
{
    // The value serves as the proposal and is replaced on OK; after Cancel the caller's text is
    // unchanged.
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = answer;
    return ok;
}

bool IConstructionEditorChoices::ChooseSaveFile(QWidget *parent, const QString &filter,
                                                const QString &extension, QString &fileName)
{
    // Works on a copy, so that a cancelled dialog leaves the caller's file name alone.
    QString name = fileName;
    int index = 1;
    if (!ExecSaveFileDialog(parent, filter, name, index))
        return false;
    // The extension is added where the name has none: "wall" becomes "wall.ifc", while "wall.txt"
    // stays as typed.
    if (!extension.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + extension;
    fileName = name;
    return true;
}

// ---------------------------------------------------------------------------
// Page and menu entries

void TfmEditMaterials::CreateIFCPage()
{
    auto *ifc = new QVBoxLayout(tsIFC);
    auto *warning =
        new QLabel(QString::fromUtf8("Attention : seules les constructions de 2 sections maximum sont "
                                     "exportées. Les longueurs des sections doivent avoir été "
                                     "définies de manière réaliste."),
                   tsIFC);
    warning->setObjectName(QStringLiteral("la__IFCWarningLimitation"));
    warning->setWordWrap(true);
    ifc->addWidget(warning);
    auto *buttons = new QHBoxLayout;
    bb__IFCgen = new QPushButton(QString::fromUtf8("Générer IFC"), tsIFC);
    bb__IFCgen->setObjectName(QStringLiteral("bb__IFCgen"));
    bb__IFCgen->setToolTip(QString::fromUtf8("Générer l'ifc correspondant à cette construction"));
    // Keeps the Enter key, pressed elsewhere in a dialog, from setting off this button; the same
    // goes for the export button.
    bb__IFCgen->setAutoDefault(false);
    bb__IFCexport = new QPushButton(QStringLiteral("Exporter"), tsIFC);
    bb__IFCexport->setObjectName(QStringLiteral("bb__IFCexport"));
    bb__IFCexport->setToolTip(QStringLiteral("Exporter dans un fichier IFC"));
    bb__IFCexport->setAutoDefault(false);
    // There is nothing to export yet; bb__IFCgenClick enables the button once a text stands in
    // meIFC.
    bb__IFCexport->setEnabled(false);
    buttons->addWidget(bb__IFCgen);
    buttons->addWidget(bb__IFCexport);
    buttons->addStretch(1);
    ifc->addLayout(buttons);
    meIFC = new QPlainTextEdit(tsIFC);
    meIFC->setObjectName(QStringLiteral("meIFC"));
    meIFC->setLineWrapMode(QPlainTextEdit::NoWrap);
    ifc->addWidget(meIFC, 1);

    ac__ImportConstruction = new QAction(QStringLiteral("Importer une construction..."), this);
    ac__ImportConstruction->setObjectName(QStringLiteral("ac__ImportConstruction"));
    ac__SaveToConstruction = new QAction(QStringLiteral("Sauver dans une nouvelle construction..."), this);
    ac__SaveToConstruction->setObjectName(QStringLiteral("ac__SaveToConstruction"));
    me__UpdateConstructions = new QAction(QStringLiteral("Update MaterialsDB"), this);
    me__UpdateConstructions->setObjectName(QStringLiteral("me__UpdateConstructions"));
    me__FileImport = new QAction(QStringLiteral("Importer un fichier Pird..."), this);
    me__FileImport->setObjectName(QStringLiteral("me__FileImport"));
    me__Constructions->addSeparator();
    // Import and save join the constructions menu, while the other two actions sit directly in the
    // main menu.
    me__Constructions->addActions({ac__ImportConstruction, ac__SaveToConstruction});
    MainMenu->addAction(me__UpdateConstructions);
    MainMenu->addAction(me__FileImport);
    // Stays last, because it connects the buttons and actions created above.
    ConnectExchangeHandlers();
}

void TfmEditMaterials::ConnectExchangeHandlers()
{
    // Takes any sender and signal together with a parameterless method, and runs the method inside
    // Guarded. The checked flag the signals carry is dropped by the inner lambda. With the form as
    // context, the connection ends with the form.
    const auto run = [this](auto *sender, auto signal, void (TfmEditMaterials::*fn)()) {
        connect(sender, signal, this, [this, fn] { Guarded(this, [this, fn] { (this->*fn)(); }); });
    };
    run(bb__IFCgen, &QPushButton::clicked, &TfmEditMaterials::bb__IFCgenClick);
    run(bb__IFCexport, &QPushButton::clicked, &TfmEditMaterials::bb__IFCexportClick);
    run(ac__ImportConstruction, &QAction::triggered, &TfmEditMaterials::ac__ImportConstructionExecute);
    run(ac__SaveToConstruction, &QAction::triggered, &TfmEditMaterials::ac__SaveToConstructionExecute);
    run(me__UpdateConstructions, &QAction::triggered, &TfmEditMaterials::me__UpdateConstructionsClick);
    run(me__FileImport, &QAction::triggered, &TfmEditMaterials::me__FileImportClick);
}

// ---------------------------------------------------------------------------
// Clipboard

QString TfmEditMaterials::BuildClipboardText(int section, int layer) const
{
    // A negative layer asks for the whole section. An index out of range gives an empty text,
    // which CopySelection takes as nothing to copy.
    if (section < 0 || section >= FSections.size())
        return {};
    const TMatSection &s = FSections.at(section);
    // The first number is the version ReadClipboardItem checks. The second stays in the text for
    // StrToSection and has to agree with the 2 given to SectionToStr.
    if (layer < 0)
        return SectionKind + QStringLiteral(":001:002") + SectionToStr(s, 2);
    if (layer >= s.layers.size())
        return {};
    return LayerKind + QStringLiteral(":001:") + LayerToStr(s.layers.at(layer));
}

// Returns 0 for a section, 1 for a layer and 255 for anything it cannot read; just the matching
// output parameter is meant to be used.
int TfmEditMaterials::ReadClipboardItem(TMatSection &section, TMatLayer &layer) const
{
    QString text = TrimWhite(QGuiApplication::clipboard()->text());
    // Each CutField takes its field off the front of the text, so the order is fixed:
    // "PIRD-clipboard-Layer:001:" followed by the data gives the kind, then version 1, and leaves
    // the data.
    const QString kind = CutField(text, QLatin1Char(':'));
    bool ok = false;
    const int version = CutField(text, QLatin1Char(':')).toInt(&ok);
    // Ordinary text copied from another program usually stops here, as its second field is no
    // positive number.
    if (!ok || version <= 0)
        return 255;
    if (kind == LayerKind)
        return StrToLayer(Materials(), text, layer) ? 1 : 255;
    if (kind == SectionKind) {
        int consVersion = 0;
        ClearSection(section);
        return StrToSection(Materials(), text, consVersion, section) ? 0 : 255;
    }
    return 255;
}

// True means that the key was taken, even if nothing was selected or the clipboard held nothing
// usable.
bool TfmEditMaterials::vtSectionsClipboardKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Control must be the one modifier: Ctrl+Shift+C is left to others. The keypad flag is
    // ignored, as it tells where the key sits and not what was held down.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    switch (key) {
    case Qt::Key_C:
        CopySelection(false);
        return true;
    case Qt::Key_X:
        CopySelection(true);
        return true;
    case Qt::Key_V:
        PasteClipboard();
        return true;
    default:
        return false;
    }
}

void TfmEditMaterials::CopySelection(bool cut)
{
    const TLayerPlace place = SelectedPlace();
    const QString text = BuildClipboardText(place.Section, place.Layer);
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
    // The text and the StoredLayer values are kept side by side, so that PasteClipboard can tell
    // its own copy and give the pasted layers their marks back. The marks stand in the order of
    // the layers.
    FCopiedText = text;
    FCopiedMarks.clear();
    // The index is valid here, because a text was built for it.
    const TMatSection &copied = FSections.at(place.Section);
    if (place.IsLayer())
        FCopiedMarks << copied.layers.at(place.Layer).StoredLayer;
    else
        for (const TMatLayer &l : copied.layers)
            FCopiedMarks << l.StoredLayer;
    // A cut deletes after everything has been copied, since the deletion changes the sections that
    // were read above.
    if (!cut)
        return;
    if (place.IsLayer())
        acLayer__DeleteLayerExecute();
    else
        DeleteSectionNode(place.Section, true, true, true);
}

void TfmEditMaterials::PasteClipboard()
{
    TMatSection section;
    TMatLayer layer;
    // The marks belong to one particular text. Once the clipboard holds something else, pasted
    // layers keep what the reading gave them.
    const bool ours = !FCopiedText.isEmpty() && QGuiApplication::clipboard()->text() == FCopiedText;
    const auto mark = [&](TMatLayer &pasted, qsizetype k) {
        if (ours && k < FCopiedMarks.size())
            pasted.StoredLayer = FCopiedMarks.at(k);
    };
    // A result of 255 falls to the default branch, and the construction stays untouched.
    switch (ReadClipboardItem(section, layer)) {
    case 1: {
        mark(layer, 0);
        const TLayerPlace place = SelectedPlace();
        // A layer needs a section to go into, so without a selection nothing is pasted.
        if (place.Section < 0 || place.Section >= FSections.size())
            return;
        // With a layer selected its index tells InsertLayer the place, with just a section
        // selected it is -1. The index returned is the one selected afterwards.
        const int at = InsertLayer(FSections[place.Section], place.IsLayer() ? place.Layer : -1, layer);
        AfterStructureChange({place.Section, at}, true);
        break;
    }
    case 0: {
        // A section is pasted into the one GetSectionNode returns: its own values are overwritten,
        // and the layers are inserted one after the other.
        const int index = GetSectionNode(true);
        TMatSection &target = FSections[index];
        target.offset = section.offset;
        target.relativeProportion = section.relativeProportion;
        target.caption = section.caption;
        target.ref = section.ref;
        target.Rse = section.Rse;
        target.Rsi = section.Rsi;
        for (qsizetype k = 0; k < section.layers.size(); ++k) {
            TMatLayer pasted = section.layers.at(k);
            // The mark is found by the layer's place in the copied section, so the loop has to
            // keep that order.
            mark(pasted, k);
            InsertLayer(target, -1, pasted);
        }
        AfterStructureChange({index, -1}, true);
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Import and save

void TfmEditMaterials::ac__ImportConstructionExecute()
{
    // Choosing, reading and asking all come before the first deletion, so that a cancelled choice
    // or an unreadable text leaves the construction as it was.
    QString text;
    if (!FServices.Choices || !FServices.Choices->SelectConstructionFromDB(this, FPirdCalcOpts, text))
        return;
    TMatSections imported;
    // A failed reading may have filled some sections already; they are cleared before leaving.
    if (!StrToConstruction(Materials(), text, imported)) {
        ClearSections(imported);
        return;
    }
    // Every section goes: the one question is about the whole construction,
    // and No leaves the editor as it was.
    if (!FSections.isEmpty() &&
        AskUser(AppTexts().Translate(QStringLiteral("msgReplaceConstruction"),
                                     QStringLiteral("Voulez-vous vraiment remplacer toute la construction "
                                                    "(toutes ses sections) par la construction importée ?")),
                mtConfirmation, mbYesNo) != mrYes) {
        ClearSections(imported);
        return;
    }
    // The count is taken beforehand because the list shrinks with each deletion; the following
    // section moves up to index 0.
    const int count = int(FSections.size());
    for (int i = 0; i < count; ++i)
        DeleteSectionNode(0, false, true, false);
    // The editor keeps at least one section, even when the imported construction has none.
    if (FSections.isEmpty())
        AppendEmptySection(FSections);

    int first = -1;
    for (int i = 0; i < imported.size(); ++i) {
        const TMatSection &source = imported.at(i);
        int index;
        // The first imported section takes over the empty one left by the deletion, and the rest
        // are appended: an import of three sections ends with three and not four.
        if (i == 0 && FSections.size() == 1 && FSections.first().layers.isEmpty())
            index = 0;
        else
            index = AppendEmptySection(FSections);
        // The reference is taken after the append, because a growing list may move its elements
        // and leave an earlier reference dangling.
        TMatSection &target = FSections[index];
        target.relativeProportion = source.relativeProportion;
        target.offset = source.offset;
        for (const TMatLayer &l : source.layers)
            target.layers << l;
        if (first < 0)
            first = index;
    }
    ClearSections(imported);
    // The tree must be rebuilt before a place in it can be selected or scrolled to.
    FillSectionsTree();
    if (first >= 0) {
        SelectPlace({first, -1});
        vtSections->scrollTo(SectionsModel->IndexOf({first, -1}));
    }
    // The calculation runs once for the whole import, after all sections are in.
    DrawConstruction(false);
    vtSections->setFocus();
}

void TfmEditMaterials::ac__SaveToConstructionExecute()
{
    QString name = edConstructionName->text();
    // The question repeats the text of the form's own name label where there is one, with a fixed
    // wording as fallback.
    const QString prompt = findChild<QLabel *>(QStringLiteral("la__ConstructionName"))
                               ? findChild<QLabel *>(QStringLiteral("la__ConstructionName"))->text()
                               : QStringLiteral("Nom de la construction");
    if (!FServices.Choices ||
        !FServices.Choices->InputText(this, ac__SaveToConstruction->text(), prompt, name))
        return;
    name = TrimBlanks(name);
    // A name made of blanks or a first section without layers ends the saving, and no entry is
    // created.
    if (name.isEmpty() || FSections.isEmpty() || FSections.first().layers.isEmpty())
        return;
    auto entry = std::make_unique<TConstructionMaterialDB>();
    entry->id = RemoveGUIDBraces(NewGUIDString());
    auto n = std::make_unique<TOMatdb_name>(entry->information());
    n->text = name;
    entry->information()->Names.push_back(std::move(n));
    entry->information()->setKindUsages(KindUsagesOfFlags(KindUsageFlags()));
    entry->construction()->consref = QStringLiteral("Custom");
    // Stored as text, in the form StrToConstruction reads back on import.
    entry->construction()->Construction = ConstructionToStr(FSections);
    entry->construction()->DesignUsage = EnvTypeToDesignUsage(FPirdCalcOpts.OwnerEnvType);
    entry->readonly = false;
    // Ownership passes on with the call. The construction being edited is not changed by saving.
    FServices.Choices->AddUserConstruction(std::move(entry));
}

void TfmEditMaterials::me__UpdateConstructionsClick()
{
    if (FServices.Network)
        FServices.Network->UpdateMaterialsDB();
}

void TfmEditMaterials::me__FileImportClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      FileTypeFilter(QStringLiteral("PirdFiles"),
                                                                     QStringLiteral("Fichier projet"),
                                                                     QStringLiteral("*.pird")) +
                                                          QStringLiteral(";;") + AllFilesFilter());
    // A cancelled dialog returns an empty name.
    if (!file.isEmpty() && dmTormeli)
        dmTormeli->ImportPIRDproject(file);
}

// ---------------------------------------------------------------------------
// IFC

QString TfmEditMaterials::IfcConstructionName() const
{
    // A name of blanks counts as not typed, and the name of the source stands in. Generating and
    // exporting both ask here, so the text and the proposed file name agree as long as the name is
    // not changed in between.
    const QString typed = TrimBlanks(edConstructionName->text());
    return typed.isEmpty() ? TrimBlanks(FOrginfo.SourceName) : typed;
}

void TfmEditMaterials::bb__IFCgenClick()
{
    TConstruction cons(Materials(), FSections);
    // A text generated before stands for the construction as it was: it
    // goes, and nothing is exported until a new one comes.
    meIFC->clear();
    bb__IFCexport->setEnabled(false);
    TIfcExportServices services;
    // The impacts the LCA tab shows.
    services.lcaOptions = LCAContextOptions();
    // Without the data module the services keep their default values, and without an open project
    // the author's fields do.
    if (dmTormeli) {
        services.applicationFullName = TdmTormeli::ApplicationFullName();
        services.lcaNorm = dmTormeli->LCAGetCalcNorm();
        services.lcaCalcVersion = dmTormeli->LCAGetCalcVersion();
        if (const TPirdProject *project = dmTormeli->project()) {
            services.authorName = project->AuthorAddr.firstlastname;
            services.authorEmail = project->AuthorAddr.EMail;
            services.authorCompany = project->AuthorAddr.company;
        }
    }
    QString text;
    const QString name = IfcConstructionName();
    ExportConstructionToIfc(&cons, name, FPirdCalcOpts, text, name + QStringLiteral(".ifc"), services);
    meIFC->setPlainText(text);
    // The page is brought to the front, as the text may have been asked for from another tab.
    pcInfo->setCurrentWidget(tsIFC);
    // Puts the cursor at the start, so that a long text is shown from its first line.
    QTextCursor cursor = meIFC->textCursor();
    cursor.movePosition(QTextCursor::Start);
    meIFC->setTextCursor(cursor);
    meIFC->ensureCursorVisible();
    // Decided by what the editor holds, so an export that gave no text leaves the button disabled.
    bb__IFCexport->setEnabled(!meIFC->toPlainText().isEmpty());
}

void TfmEditMaterials::bb__IFCexportClick()
{
    // The file name proposed is made from the construction's name; what the user picks in the
    // dialog replaces it.
    QString fileName = IfcSafeFileName(IfcConstructionName());
    if (!FServices.Choices || !FServices.Choices->ChooseSaveFile(this, QStringLiteral("ifc file|*.ifc"),
                                                                 QStringLiteral("ifc"), fileName))
        return;
    QByteArray bytes;
    // Writes what stands in the editor, including changes typed there after generating. Each text
    // block becomes one line in Windows-1252 with CR LF, the last one too.
    for (QTextBlock b = meIFC->document()->begin(); b.isValid(); b = b.next())
        bytes += Win1252::fromUnicode(b.text()) + "\r\n";
    QFile file(fileName);
    // The conditions run in order and stop at the first failure. The flush is part of the test
    // because written bytes may still sit in the buffer, and a full disk could otherwise go
    // unnoticed until the file closes. The exception is thrown inside the Guarded call set up in
    // ConnectExchangeHandlers.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush())
        throw EFileError(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, file.errorString()));
}
