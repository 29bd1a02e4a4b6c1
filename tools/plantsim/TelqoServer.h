#pragma once

#include "plantsim/ServerBase.h"

#include <QByteArray>
#include <QString>

class TByteBuf;

// The Telqo binary protocol over a tag store. With a public key, a client that names a key must
// decrypt a random challenge made with it; without one, every client is accepted at once.
class TelqoServer : public ServerBase {
  public:
    TelqoServer(TagStore &store, ServerFaults &faults, const QString &host, int port,
                const QString &authPublicKeyPem = {});
    ~TelqoServer() override { Stop(); } // before the connection threads lose Serve()

    int ListPageSize = 100;

  protected:
    void Serve(TcpLink &link) override;

  private:
    struct Session;
    // Fills the reply payload; false closes the link.
    bool answer(Session &s, int code, TByteBuf &in, TByteBuf &out);
    void sendReply(TcpLink &link, TByteBuf &out);

    QByteArray publicKeyPem_;
};
