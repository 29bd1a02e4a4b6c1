#pragma once

class QWidget;
class TDataClient;
class ThubTcpClient;
class TTelqotcpClient;

// The settings dialog of a client, shown modally; true when it was closed with Ok.
bool EditProps(ThubTcpClient &client, QWidget *parent = nullptr);
bool EditProps(TTelqotcpClient &client, QWidget *parent = nullptr);
// The dialog of the data client's protocol.
bool EditProps(TDataClient &client, QWidget *parent = nullptr);
