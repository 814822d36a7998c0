#pragma once

// Product adverts that fit the focused opaque element. The adverts come from
// a table shipped with the material libraries (MCT/quar.ads of the program
// folder); a counter file of the user's data folder (ads.opt) tells how
// often each was shown, so that the least shown matching advert comes next
// and all get shown about as often. A new version of the advert table
// starts the counters again.
//
// The advert file: semicolon-separated, Windows-1252, a header line of field
// names whose last item (after the last ';') is the adverts' version, then
// one advert per line. The counter file: "version=<version>", then
// "<id>=<times shown>" lines.

#include "common/MemTable.h"

#include <QString>

#include <functional>
#include <memory>

class TPirdItem;

// A filter text of the few forms the program stores, as a predicate over
// the rows of table: conditions "field=value" or "field<>value" joined by
// " and " (any case); a value may be quoted with apostrophes (an inner one
// doubled). Numbers compare as numbers when the field holds a number, other
// values as texts; an empty field equals only an empty value. An empty text
// lets every row pass. Raises EMemTableError for a text of another form or
// a field the table does not have.
TMemFilter SimpleFilterFromText(const TMemTable &table, const QString &text);

// What the element page shows of one advert, in one language.
struct TAdvertTexts {
    int id = -1;
    QString name;
    QString desc;
    QString link;
};

class TMatAdverts
{
  public:
    // Uniform in [0, n).
    using TRandomFunc = std::function<int(int n)>;

    // The global random generator unless random is given.
    TMatAdverts(const QString &advertFile, const QString &counterFile, TRandomFunc random = {});
    ~TMatAdverts();
    TMatAdverts(const TMatAdverts &) = delete;
    TMatAdverts &operator=(const TMatAdverts &) = delete;

    TMemTable &taMatAdverts() { return *FTable; }
    const QString &AdvertFile() const { return FAdvertFile; }
    const QString &CounterFile() const { return FCounterFile; }

    // Opens and empties the table, then loads the advert file when it is
    // there.
    void LoadAdverts();
    // The text after the last ';' of the advert file's first line; empty
    // without file.
    QString GetAdvertVersion() const;

    // The filter of the adverts for an opaque element: its envelope type,
    // its situation, the program's own flag and, for a roof, its slope.
    static QString AdvertFilterOf(const TPirdItem &anElem);

    // aFilter := defFilter when given, else the element's filter (false
    // without element). Sets that filter on the table (it stays set) and
    // answers whether a row matches; false when the table is closed. The
    // current row is kept when it still passes.
    bool CheckAdvertAvailability(const TPirdItem *anElem, QString &aFilter, const QString &defFilter);
    bool IsAdvertAndGetFilter(const TPirdItem *anElem, QString &aFilter, const QString &defFilter)
    {
        return CheckAdvertAvailability(anElem, aFilter, defFilter);
    }
    bool IsAdvert(const TPirdItem *anElem, const QString &defFilter);

    // The id of the least shown advert that passes aFilter (at random among
    // equals), counted as shown once more in the counter file; -1 when none
    // passes. A counter that is not a number counts as 0. Raises EFileError
    // when the counter file cannot be written.
    int GetNextAdvertID(const QString &aFilter);

    // The next advert for the element in language lang (0 fr, 1 de, 2 en,
    // 3 it), made the table's current row and the advert shown; false when
    // there is none.
    bool ShowAdvert(const TPirdItem *anElem, const QString &defFilter, int lang, TAdvertTexts &texts);
    // The advert ShowAdvert gave last (-1 before the first).
    int ShownAdvertID() const { return FShownID; }
    // The texts of advert id in language lang, whatever the table's filter;
    // false when the table has no such advert.
    bool AdvertTexts(int id, int lang, TAdvertTexts &texts) const;

    // defLink when given, else the link of the advert shown in language
    // lang; before any was shown, the link of the table's current row; empty
    // when the table is closed or empty.
    QString AdvertLink(const QString &defLink, int lang) const;
    // Opens AdvertLink in the desktop's browser or mail program. Only http,
    // https and mailto links are opened: the advert table comes with
    // downloaded updates, and a link must not make the desktop run a local
    // file. False when nothing was opened.
    bool OpenAdvertLink(const QString &defLink, int lang);

  private:
    void SetTableFilter(const QString &aFilter);

    QString FAdvertFile;
    QString FCounterFile;
    TRandomFunc FRandom;
    std::unique_ptr<TMemTable> FTable;
    int FShownID = -1;
};

// The advert file in use: the user's downloaded copy (user data folder +
// "MCT/quar.ads", names compared without regard to case) when there is one,
// else the program folder's.
QString InstalledAdvertFile();
