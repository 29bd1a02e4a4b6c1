// Full fetch of a million-row hourly statistics table: through the Firebird layer (every column
// into a QVariant), bare through the client library's OO API straight into the message buffer
// (the anchor the layer is measured against), and, for scale, by the server's own isql with its
// output thrown away.
#include "db/Fb.h"
#include "db/TransactionParams.h"

#include <firebird/Interface.h>

#include "GeneratedTable.h"
#include "RunTimes.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

// Reads one generated table in three ways and reports how much the database layer adds to the bare
// client API. database() builds the file on first use and leaves it detached, so each benchmark
// opens it for itself, isql from another process. BM_LayerFullFetch leaves its mean time in
// layerTime, and BM_BareOoApiFetch divides that by its own, so the layer has to run first, as the
// registration order has it. Both count their rows and report an error unless they got kRows.
constexpr int kRows = 1000000;

class StathrDatabase : public GeneratedTable {
  public:
    // Row 41 shows the pattern: IDM 2, PERIOD 2024010141, DTBEG 2024-01-02 17:00, DTEND an hour
    // later, WES 41 * 7919 mod 100000 = 24679. PERIOD just grows by one per row and does not
    // follow the calendar. The base class has created the folder by the time filePath() is called
    // for the script.
    StathrDatabase()
        : GeneratedTable("stathr.fdb",
                         "CREATE TABLE STATHR (IDM INTEGER, PERIOD BIGINT, PERTYPE INTEGER, "
                         "DTBEG TIMESTAMP, DTEND TIMESTAMP, WES INTEGER, WNUM INTEGER, "
                         "IDPROD INTEGER, IDBRIG INTEGER, IDBATCH INTEGER)",
                         "INSERT INTO STATHR VALUES (MOD(:I, 40) + 1, 2024010100 + :I, 0, "
                         "DATEADD(:I HOUR TO :T), DATEADD(:I + 1 HOUR TO :T), "
                         "MOD(:I * 7919, 100000), MOD(:I, 60), MOD(:I, 5), MOD(:I, 4), 0)",
                         "2024-01-01 00:00:00", kRows),
          script_(filePath("fetch.sql")) {
        // The file is closed when `f` goes out of scope, so the script is complete on disk before
        // isql reads it. The closing OUTPUT without a name returns isql to its standard output.
        QFile f(script_);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write("SET LIST OFF;\nSET HEADING OFF;\nOUTPUT /dev/null;\n"
                "SELECT * FROM STATHR;\nOUTPUT;\n");
    }

    QString script() const { return script_; }

  private:
    QString script_;
};

StathrDatabase &database() {
    static StathrDatabase db;
    return db;
}

const char *const StathrSelect = "SELECT IDM, PERIOD, PERTYPE, DTBEG, DTEND, WES, WNUM, IDPROD, "
                                 "IDBRIG, IDBATCH FROM STATHR";

RunTimes layerTime; // of one fetch through the layer in this run

void BM_LayerFullFetch(benchmark::State &state) {
    fb::Database db;
    db.attach(database().params());
    fb::Transaction trn(db, trnparams::readCommitted());
    trn.start();
    fb::Statement q(trn, StathrSelect);
    // One list serves every row, so its allocation is not part of the fetch; value() is still
    // called for all ten columns.
    QVariantList row(q.columnCount());
    RunTimes total;
    for (auto _ : state) {
        const RunTimes start = RunTimes::now();
        qint64 rows = 0;
        q.execute();
        while (q.fetch()) {
            for (int i = 0; i < row.size(); ++i)
                row[i] = q.value(i);
            benchmark::DoNotOptimize(row);
            ++rows;
        }
        // Measured by hand over execute and fetch, the same span the bare benchmark measures, so
        // that the two can be divided.
        total += RunTimes::now() - start;
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
    layerTime = total.per(double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LayerFullFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows through the OO API alone: one attachment, one statement, each row fetched into
// the output message and left there.
void BM_BareOoApiFetch(benchmark::State &state) {
    using namespace Firebird;
    IMaster *master = fb_get_master_interface();
    // This wrapper turns an error status into an FbException, which is why the calls below go
    // without checks.
    ThrowStatusWrapper status(master->getStatus());
    try {
        IXpbBuilder *dpb =
            master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        // Tells the client that the path bytes are UTF-8, matching toUtf8() below.
        dpb->insertTag(&status, isc_dpb_utf8_filename);
        dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        const QByteArray path = database().params().database.toUtf8();
        IAttachment *att = master->getDispatcher()->attachDatabase(
            &status, path.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
        // The parameter buffer belongs to the builder, so it is disposed of only after the attach
        // has read it.
        dpb->dispose();
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                     isc_tpb_rec_version, isc_tpb_nowait};
        ITransaction *tra = att->startTransaction(&status, sizeof tpb, tpb);
        // Length 0 means the text ends at its null character, and 3 is the SQL dialect. The
        // metadata flag brings the column description along with the prepare.
        IStatement *stmt =
            att->prepare(&status, tra, 0, StathrSelect, 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata *meta = stmt->getOutputMetadata(&status);
        // Holds exactly one row; each fetchNext() overwrites the one before.
        std::vector<unsigned char> message(meta->getMessageLength(&status));
        RunTimes total;
        for (auto _ : state) {
            const RunTimes start = RunTimes::now();
            qint64 rows = 0;
            // The two null pointers stand for the input parameters, which this query does not
            // have. A new cursor is opened per iteration on the same prepared statement.
            IResultSet *rs = stmt->openCursor(&status, tra, nullptr, nullptr, meta, 0);
            // The end of the rows comes back as a result code other than RESULT_OK and ends the
            // loop, whereas an error throws.
            while (rs->fetchNext(&status, message.data()) == IStatus::RESULT_OK) {
                benchmark::DoNotOptimize(message.data());
                ++rows;
            }
            rs->close(&status);
            total += RunTimes::now() - start;
            if (rows != kRows)
                state.SkipWithError("wrong row count");
        }
        // The layer's figure as a multiple of this one: "layer_x_cpu" and "layer_x_wall".
        const RunTimes one = total.per(double(state.iterations()));
        // layerTime is still zero if the layer benchmark was filtered out, and the ratios are then
        // left off. With 2.4 s for the layer and 0.8 s here, the counter shows 3.
        if (layerTime.cpu > 0) {
            state.counters["layer_x_cpu"] = layerTime.cpu / one.cpu;
            state.counters["layer_x_wall"] = layerTime.wall / one.wall;
        }
        // Goes from the inside out: statement, transaction, attachment. free, commit and detach
        // also release their interfaces when they succeed, so only the metadata needs release().
        meta->release();
        stmt->free(&status);
        tra->commit(&status);
        att->detach(&status);
    } catch (const FbException &e) {
        char text[512];
        // Turns the status into readable text, so a Firebird error marks this benchmark as failed
        // and the run goes on.
        master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        state.SkipWithError(text);
    }
    status.dispose();
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareOoApiFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IsqlFullFetch(benchmark::State &state) {
    // The two-argument arg() fills both places in one pass, so a percent sign in the first path is
    // not taken for a place marker. The quotes keep paths with spaces whole for the shell.
    const QString command = QString("isql-fb -q -ch UTF8 -user SYSDBA -i '%1' '%2' > /dev/null")
                                .arg(database().script(), database().params().database);
    const QByteArray cmd = command.toLocal8Bit();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int rc = std::system(cmd.constData());
        const auto stop = std::chrono::steady_clock::now();
        if (rc != 0)
            state.SkipWithError("isql-fb failed");
        // The work happens in a child process, so wall time is handed over by hand and
        // UseManualTime() below makes it the figure. It includes starting isql, attaching and
        // formatting the rows as text.
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_IsqlFullFetch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
