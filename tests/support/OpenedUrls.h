#pragma once

#include <QObject>
#include <QStringList>

class QUrl;

// While it lives, the links the program hands to the desktop for the given
// schemes are recorded here instead of opened.
class TOpenedUrls : public QObject
{
    Q_OBJECT
  public:
    explicit TOpenedUrls(const QStringList &schemes);
    ~TOpenedUrls() override;

    QStringList urls;

  public slots:
    void open(const QUrl &url);

  private:
    QStringList FSchemes;
};
