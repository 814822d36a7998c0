// lcadat: turns the plain ";" CSV sources of the LCA reference tables into
// the enciphered table files the program reads, and back.
//
//   lcadat pack   <plain.csv> <table.dat> [--options <Varnok.opt>]
//   lcadat unpack <table.dat> <plain.csv> [--options <Varnok.opt>]
//
// The pass phrase is the setting [LCA] TablesPassPhrase of the options file
// (by default Varnok.opt beside this program). It is never printed.

#include "meImpacts/LCAPrefs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace
{
int Usage()
{
    std::fputs("usage: lcadat pack <plain.csv> <table.dat> [--options <Varnok.opt>]\n"
               "       lcadat unpack <table.dat> <plain.csv> [--options <Varnok.opt>]\n",
               stderr);
    return 2;
}

int Fail(const QString &message)
{
    std::fprintf(stderr, "lcadat: %s\n", qPrintable(message));
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    const int opt = int(args.indexOf(QStringLiteral("--options")));
    if (opt >= 0) {
        if (opt + 1 >= args.size())
            return Usage();
        SetDatPassPhraseOptionsFile(args[opt + 1]);
        args.remove(opt, 2);
    }
    if (args.size() != 3)
        return Usage();
    const QString command = args[0];
    const QString source = args[1];
    const QString dest = args[2];

    QString phrase;
    GetDatPassPhrase(phrase);
    if (phrase.isEmpty())
        return Fail(QStringLiteral("no pass phrase: [LCA] TablesPassPhrase missing in %1")
                        .arg(QDir::toNativeSeparators(DatPassPhraseOptionsFile())));
    if (!QDir().mkpath(QFileInfo(dest).absolutePath()))
        return Fail(QStringLiteral("cannot create the folder of %1").arg(dest));

    if (command == QLatin1String("pack")) {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read %1").arg(source));
        const QByteArray plain = in.readAll();
        if (!SaveCipheredFile(phrase, dest, plain))
            return Fail(QStringLiteral("cannot write %1").arg(dest));
        return 0;
    }
    if (command == QLatin1String("unpack")) {
        QByteArray plain;
        if (!LoadCipheredFile(phrase, source, plain))
            return Fail(QStringLiteral("cannot read or decipher %1").arg(source));
        QFile out(dest);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(plain) != plain.size())
            return Fail(QStringLiteral("cannot write %1").arg(dest));
        return 0;
    }
    return Usage();
}
