#pragma once

namespace fb {
struct ConnectParams;
}
class Tdm;

// The database half of connecting, the same for the window, gravoltctl and scheduled jobs:
// attach, bring the schema up to this program's version, refuse a database that still lacks
// what the program needs, and note the optional tables in the session. Throws Error when the
// database cannot be opened, IncompleteDatabaseError (its text names what is missing) when it
// lacks tables or columns; dm stays attached then, for its owner to disconnect.
void ConnectPlantDatabase(Tdm &dm, const fb::ConnectParams &params);
