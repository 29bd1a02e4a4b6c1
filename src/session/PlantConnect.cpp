/*
 * Connects, checks the schema and the required objects, and only then records the optional tables,
 * so an exception on the way leaves those session flags unchanged.
 */
#include "session/PlantConnect.h"

#include "db/DataMod.h"
#include "db/schema/PlantObjects.h"
#include "db/schema/WesDBCheck.h"
#include "session/Session.h"

void ConnectPlantDatabase(Tdm &dm, const fb::ConnectParams &params) {
    dm.connect(params);
    CheckDatabase(dm.WrQuery);
    RequirePlantObjects(dm.Query);
    Session &s = session();
    s.HasIdleTable = TableExists(dm.pFIBDb, QStringLiteral("STATIDLE"));
    s.HasReportVarsTable = TableExists(dm.pFIBDb, QStringLiteral("REPORTVARS"));
}
