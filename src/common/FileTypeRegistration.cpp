#include "common/FileTypeRegistration.h"

#include "common/FileUtils.h"
#include "common/StrUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace
{

const QString kEntryGroup = QStringLiteral("[Desktop Entry]");
const QString kDefaultsGroup = QStringLiteral("[Default Applications]");

// Extensions and type names become file names and a MIME type: letters,
// digits and a few marks only, so no name from a caller can reach outside
// the desktop's folders.
bool isPlainName(const QString &name, const QString &extraMarks)
{
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        extraMarks.contains(c);
        if (!ok)
            return false;
    }
    return true;
}

QString plainExt(const QString &ext)
{
    QString e = TrimBlanks(ext);
    if (e.startsWith(u'.'))
        e.remove(0, 1);
    return isPlainName(e, QStringLiteral("_+-")) ? e : QString();
}

QString mimeTypeOfExt(const QString &ext)
{
    return QStringLiteral("application/x-") + ext.toLower();
}

bool writeWhole(const QString &fileName, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    return WriteFileAtomically(fileName, bytes);
}

// Desktop-entry string values escape these characters.
QString escapeEntryValue(const QString &s)
{
    QString out;
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

QString unescapeEntryValue(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            switch (s[++i].unicode()) {
            case u's':
                out += u' ';
                break;
            case u'n':
                out += u'\n';
                break;
            case u't':
                out += u'\t';
                break;
            case u'r':
                out += u'\r';
                break;
            case u'\\':
                out += u'\\';
                break;
            default:
                out += u'\\';
                out += s[i];
                break;
            }
        } else {
            out += s[i];
        }
    }
    return out;
}

// One argument of an Exec line in double quotes: the characters the
// desktop's command parser treats specially get a backslash; '%' is doubled
// so no field code hides in a file name.
QString quoteExecArg(const QString &arg)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        if (c == u'%')
            out += u'%';
        out += c;
    }
    return out + u'"';
}

// The text inside the leading quotes of an Exec line, escapes undone.
QString unquoteExecProgram(const QString &exec)
{
    QString out;
    for (qsizetype i = 1; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == u'"')
            break;
        if (c == u'\\' && i + 1 < exec.size()) {
            out += exec[++i];
            continue;
        }
        if (c == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%')
            ++i;
        out += c;
    }
    return out;
}

QStringList readLines(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n');
}

// The keys of one group of a desktop-entry style file (first value wins).
QList<std::pair<QString, QString>> readGroup(const QString &fileName, const QString &group)
{
    QList<std::pair<QString, QString>> values;
    bool inGroup = false;
    for (QString line : readLines(fileName)) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inGroup = line == group;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inGroup || eq <= 0)
            continue;
        values.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return values;
}

QString groupValue(const QList<std::pair<QString, QString>> &values, const QString &key)
{
    for (const auto &kv : values)
        if (kv.first == key)
            return kv.second;
    return {};
}

// The MIME type that a shared-mime-info package in the folders gives to the
// pattern "*.ext"; empty when none does.
QString findMimeTypeOfExt(const QStringList &dataFolders, const QString &ext)
{
    const QString pattern = QStringLiteral("*.") + ext;
    for (const QString &data : dataFolders) {
        const QDir packages(QDir(data).filePath(QStringLiteral("mime/packages")));
        const QStringList files =
            packages.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString &file : files) {
            QFile f(packages.filePath(file));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QXmlStreamReader xml(&f);
            QString current;
            while (!xml.atEnd()) {
                const QXmlStreamReader::TokenType t = xml.readNext();
                if (t == QXmlStreamReader::StartElement) {
                    if (xml.name() == QLatin1String("mime-type"))
                        current = xml.attributes().value(QLatin1String("type")).toString();
                    else if (xml.name() == QLatin1String("glob") && !current.isEmpty() &&
                             xml.attributes()
                                     .value(QLatin1String("pattern"))
                                     .compare(pattern, Qt::CaseInsensitive) == 0)
                        return current;
                } else if (t == QXmlStreamReader::EndElement && xml.name() == QLatin1String("mime-type")) {
                    current.clear();
                }
            }
        }
    }
    return {};
}

QByteArray mimePackage(const QString &mimeType, const QString &ext, const QString &description,
                       const QList<std::pair<QString, QString>> &localDescriptions)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), mimeType);
    xml.writeTextElement(QStringLiteral("comment"), description);
    for (const auto &[lang, text] : localDescriptions) {
        xml.writeStartElement(QStringLiteral("comment"));
        xml.writeAttribute(QStringLiteral("xml:lang"), lang);
        xml.writeCharacters(text);
        xml.writeEndElement();
    }
    xml.writeEmptyElement(QStringLiteral("glob"));
    xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + ext);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray desktopEntry(const QString &typeName, const QString &exeFile, const QString &icon,
                        const QString &description,
                        const QList<std::pair<QString, QString>> &localDescriptions, const QString &mimeType)
{
    QString s = kEntryGroup + u'\n';
    s += QStringLiteral("Type=Application\n");
    s += QStringLiteral("Name=") + escapeEntryValue(typeName) + u'\n';
    s += QStringLiteral("Comment=") + escapeEntryValue(description) + u'\n';
    for (const auto &[lang, text] : localDescriptions)
        s += QStringLiteral("Comment[") + lang + QStringLiteral("]=") + escapeEntryValue(text) + u'\n';
    s += QStringLiteral("Exec=") + escapeEntryValue(quoteExecArg(exeFile) + QStringLiteral(" %f")) + u'\n';
    if (!icon.isEmpty())
        s += QStringLiteral("Icon=") + escapeEntryValue(icon) + u'\n';
    s += QStringLiteral("MimeType=") + mimeType + QStringLiteral(";\n");
    s += QStringLiteral("NoDisplay=true\n");
    s += QStringLiteral("Terminal=false\n");
    return s.toUtf8();
}

// mimeapps.list with MimeType's default set to Entry; the other lines stay.
bool setMimeAppsDefault(const QString &configFolder, const QString &mimeType, const QString &entry)
{
    const QString fileName = QDir(configFolder).filePath(QStringLiteral("mimeapps.list"));
    QStringList lines = readLines(fileName);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const QString newLine = mimeType + u'=' + entry + u';';

    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed() == kDefaultsGroup) {
            header = i;
            break;
        }
    if (header < 0) {
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(kDefaultsGroup);
        lines.append(newLine);
    } else {
        qsizetype i = header + 1;
        bool replaced = false;
        for (; i < lines.size() && !lines[i].trimmed().startsWith(u'['); ++i) {
            const QString t = lines[i].trimmed();
            const qsizetype eq = t.indexOf(u'=');
            if (eq > 0 && t.left(eq).trimmed() == mimeType) {
                lines[i] = newLine;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            lines.insert(header + 1, newLine);
    }
    return writeWhole(fileName, (lines.join(u'\n') + u'\n').toUtf8());
}

QString findDesktopFile(const QString &entry)
{
    QStringList folders = XdgFileTypes().DataFolders(false);
    folders += XdgFileTypes().DataFolders(true);
    for (const QString &data : std::as_const(folders)) {
        QString path;
        if (ResolveNameInFolder(QDir(data).filePath(QStringLiteral("applications")), entry, path) &&
            QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString runTool(const QString &program, const QStringList &args)
{
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty())
        return {};
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

TXdgFileTypes::~TXdgFileTypes() = default;

QStringList TSystemXdgFileTypes::DataFolders(bool MachineWide) const
{
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!MachineWide)
        return {own};
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    folders.removeAll(own);
    return folders;
}

QString TSystemXdgFileTypes::ConfigFolder(bool MachineWide) const
{
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!MachineWide)
        return own;
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders.removeAll(own);
    return folders.isEmpty() ? QStringLiteral("/etc/xdg") : folders.first();
}

QString TSystemXdgFileTypes::QueryDefaultApplication(const QString &MimeType, bool MachineWide)
{
    // xdg-mime answers for the real session, which tests must not read.
    if (!MachineWide && !QStandardPaths::isTestModeEnabled()) {
        const QString answer = runTool(QStringLiteral("xdg-mime"),
                                       {QStringLiteral("query"), QStringLiteral("default"), MimeType});
        const QString entry = answer.section(u'\n', 0, 0).trimmed();
        if (!entry.isEmpty())
            return entry;
    }
    return ReadMimeAppsDefault(ConfigFolder(MachineWide), MimeType);
}

void TSystemXdgFileTypes::Refresh(bool MachineWide)
{
    const QStringList folders = DataFolders(MachineWide);
    if (folders.isEmpty())
        return;
    const QDir data(folders.first());
    runTool(QStringLiteral("update-mime-database"), {data.filePath(QStringLiteral("mime"))});
    runTool(QStringLiteral("update-desktop-database"), {data.filePath(QStringLiteral("applications"))});
}

THostSlot<TXdgFileTypes> &TXdgFileTypes::Slot()
{
    return StaticHostSlot<TXdgFileTypes, TSystemXdgFileTypes>();
}

TXdgFileTypes &XdgFileTypes()
{
    return TXdgFileTypes::Slot().Get();
}

QString ReadMimeAppsDefault(const QString &ConfigFolder, const QString &MimeType)
{
    if (ConfigFolder.isEmpty())
        return {};
    const auto values =
        readGroup(QDir(ConfigFolder).filePath(QStringLiteral("mimeapps.list")), kDefaultsGroup);
    const QString list = groupValue(values, MimeType);
    return list.section(u';', 0, 0).trimmed();
}

bool RegisterFileType(const QString &Ext, const QString &TypeName, const QString &ExeFile,
                      const QString &Icon, const QString &Description, bool MachineWide,
                      const QList<std::pair<QString, QString>> &LocalDescriptions)
{
    const QString ext = plainExt(Ext);
    if (ext.isEmpty() || !isPlainName(TypeName, QStringLiteral("_-.")))
        return false;
    TXdgFileTypes &xdg = XdgFileTypes();
    const QStringList folders = xdg.DataFolders(MachineWide);
    const QString config = xdg.ConfigFolder(MachineWide);
    if (folders.isEmpty() || folders.first().isEmpty() || config.isEmpty())
        return false;
    const QDir data(folders.first());

    const QString mimeType = mimeTypeOfExt(ext);
    const QString description = Description.isEmpty() ? TypeName + QStringLiteral(" files") : Description;
    const QString entry = TypeName + QStringLiteral(".desktop");
    QString packageFile, entryFile;
    if (!ResolveNameInFolder(data.filePath(QStringLiteral("mime/packages")),
                             QStringLiteral("x-") + ext.toLower() + QStringLiteral(".xml"), packageFile) ||
        !ResolveNameInFolder(data.filePath(QStringLiteral("applications")), entry, entryFile))
        return false;

    if (!writeWhole(packageFile, mimePackage(mimeType, ext, description, LocalDescriptions)) ||
        !writeWhole(entryFile,
                    desktopEntry(TypeName, ExeFile, Icon, description, LocalDescriptions, mimeType)) ||
        !setMimeAppsDefault(config, mimeType, entry))
        return false;
    xdg.Refresh(MachineWide);
    return true;
}

bool GetFileTypeRegistration(const QString &Ext, bool MachineWide, QString &TypeName, QString &OpenCommand,
                             QString &Description, QString &Icon, QMap<QString, QString> *LocalDescriptions)
{
    TypeName.clear();
    OpenCommand.clear();
    Description.clear();
    Icon.clear();
    if (LocalDescriptions)
        LocalDescriptions->clear();
    const QString ext = plainExt(Ext);
    if (ext.isEmpty())
        return false;
    TXdgFileTypes &xdg = XdgFileTypes();
    const QString mimeType = findMimeTypeOfExt(xdg.DataFolders(MachineWide), ext);
    if (mimeType.isEmpty())
        return false;
    const QString entry = xdg.QueryDefaultApplication(mimeType, MachineWide);
    if (entry.isEmpty())
        return false;
    TypeName = entry.endsWith(QLatin1String(".desktop")) ? entry.chopped(8) : entry;

    const QString file = findDesktopFile(entry);
    if (!file.isEmpty()) {
        const auto values = readGroup(file, kEntryGroup);
        Description = unescapeEntryValue(groupValue(values, QStringLiteral("Comment")));
        Icon = unescapeEntryValue(groupValue(values, QStringLiteral("Icon")));
        OpenCommand = TrimBlanks(unescapeEntryValue(groupValue(values, QStringLiteral("Exec"))));
        if (OpenCommand.startsWith(u'"'))
            OpenCommand = unquoteExecProgram(OpenCommand);
        if (LocalDescriptions) {
            const QString comment = QStringLiteral("Comment[");
            for (const auto &[key, value] : values)
                if (key.startsWith(comment) && key.endsWith(u']'))
                    LocalDescriptions->insert(key.mid(comment.size()).chopped(1), unescapeEntryValue(value));
        }
    }
    return !TypeName.isEmpty();
}
