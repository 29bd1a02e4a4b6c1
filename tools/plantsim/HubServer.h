#pragma once

#include "plantsim/ServerBase.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

// The Hub text protocol over a tag store.
class HubServer : public ServerBase {
  public:
    using ServerBase::ServerBase;
    ~HubServer() override { Stop(); } // before the connection threads lose Serve()

    int ListPageSize = 200;
    int ValuePageSize = 500;

  protected:
    void Serve(TcpLink &link) override;

  private:
    struct Session;
    QByteArray answer(Session &s, const QByteArray &line);
    QByteArray paged(const QByteArray &code, const QByteArray &payload, bool last);
};

// Wildcard filter of the Hub protocol: "*" and "?", case-insensitive, several patterns
// separated by ";" or ",".
class HubFilter {
  public:
    explicit HubFilter(const QString &filter);
    bool Matches(const QString &name) const { return re_.match(name).hasMatch(); }

  private:
    QRegularExpression re_;
};
