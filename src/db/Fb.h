#pragma once

// The Firebird access layer: one include for its users.
#include "db/FbDatabase.h"
#include "db/FbError.h"
#include "db/FbStatement.h"
#include "db/FbTransaction.h"
