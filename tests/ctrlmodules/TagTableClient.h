/*
 * Implements the data client interface over an in-memory tag table, with no thread and no network.
 * A test plays the server by calling Put, and collects with TakeWrites the commands that the code
 * under test gave through the interface. The public flags decide what Active, NoLink and
 * ListVersion answer. A write waits in its tag until it is taken.
 */
#pragma once

#include "dataclient/DataClient.h"
#include "dataclient/TagTable.h"

#include <QList>
#include <QPair>

#include <functional>

// A data client over a tag table the test fills and reads: values are set as a server would
// (SetInt), writes are taken as the worker takes them (FetchWrite) and recorded in order.
class TagTableClient : public TDataClient {
  public:
    TTagTable table;
    bool active = true;
    bool link = true; // the link to the data server, while active
    int version = 0;  // raised by a test that replaces the list

    // Adds the tag on first use. The kind counts only then; a tag that exists keeps the one it
    // has.
    void Put(const QString &name, int32_t value, int kind = 2) {
        TTagRW *tag = table.Find(name);
        if (!tag)
            tag = table.Add(CreateTag(kind, name));
        tag->SetInt(value);
    }
    void PutString(const QString &name, const QString &value) {
        TTagRW *tag = table.Find(name);
        if (!tag)
            tag = table.Add(CreateTag(5, name));
        tag->SetString(value);
    }
    // Every pending write, as (name, value), the way the worker sends them.
    QList<QPair<QString, int32_t>> TakeWrites() {
        // Fetching clears the pending mark, so the next call returns only newer writes. The order
        // is that of the table, not of the writes, and a tag written twice appears once.
        QList<QPair<QString, int32_t>> sent;
        for (int i = 0; i < table.Count(); ++i)
            if (TTagRW *t = table.Items(i); t->FetchWrite())
                sent.append({t->Name(), t->SendAsInt()});
        return sent;
    }

    int ProtocolKind() const override { return Telqo; }
    void LoadSettings(const QString &, const QString &) override {}
    void SaveSettings(const QString &, const QString &) const override {}
    bool TestConnection() override { return true; }
    QString Host() const override { return {}; }
    int Port() const override { return 0; }
    QString Filter() const override { return {}; }
    bool Active() const override { return active; }
    // A test announces a new list through version alone.
    bool ListChanged() const override { return false; }
    // A stopped client has no link either, whatever the link flag says.
    bool NoLink() const override { return !active || !link; }
    int ListVersion() const override { return version; }
    void Start() override { active = true; }
    void Stop() override { active = false; }
    int TagCount() const override { return table.Count(); }
    // The readers accept an index outside the table, such as -1, and answer with zero, false or an
    // empty string.
    QString TagName(int i) const override { return tag(i) ? tag(i)->Name() : QString(); }
    int TagIndex(const QString &name) const override { return table.IndexOf(name); }
    int TagType(int i) const override { return tag(i) ? tag(i)->TagType() : 0; }
    bool GetBool(int i) const override { return tag(i) && tag(i)->AsBool(); }
    int32_t GetInt(int i) const override { return tag(i) ? tag(i)->AsInt() : 0; }
    int64_t GetInt64(int i) const override { return tag(i) ? tag(i)->AsInt64() : 0; }
    double GetDouble(int i) const override { return tag(i) ? tag(i)->AsDouble() : 0; }
    QString GetString(int i) const override { return tag(i) ? tag(i)->AsString() : QString(); }
    bool IsValid(int i) const override { return tag(i) && tag(i)->State() == TTag::StateValid; }
    // The writers have no such default: their index must be that of a listed tag.
    void WriteBool(int i, bool b) override { tag(i)->WriteBool(b); }
    void WriteInt(int i, int32_t v) override { tag(i)->WriteInt(v); }
    void WriteInt64(int i, int64_t v) override { tag(i)->WriteInt64(v); }
    void WriteDouble(int i, double d) override { tag(i)->WriteDouble(d); }
    void WriteString(int i, const QString &s) override { tag(i)->WriteString(s); }

    // The lambda keeps a bare pointer, so this client must outlive each form that was given the
    // source.
    std::function<TDataClient *()> Source() {
        return [this]() -> TDataClient * { return this; };
    }

  private:
    TTagRW *tag(int i) const { return i >= 0 && i < table.Count() ? table.Items(i) : nullptr; }
};
