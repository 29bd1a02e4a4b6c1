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
    void answerAuthRequest(Session &s, TByteBuf &in, TByteBuf &out);
    void answerAuthAnswer(Session &s, TByteBuf &in, TByteBuf &out);
    void answerListHeader(Session &s, TByteBuf &in, TByteBuf &out);
    void answerListPage(Session &s, TByteBuf &in, TByteBuf &out);
    void answerPoll(Session &s, TByteBuf &out);
    void answerValuesPage(Session &s, TByteBuf &in, TByteBuf &out);
    // Values a client writes go to the store, which the plant and every client share.
    void applyWrite(Session &s, TByteBuf &in);
    void sendReply(TcpLink &link, TByteBuf &out);

    QByteArray publicKeyPem_;
};
