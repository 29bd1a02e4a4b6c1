#pragma once

// The Firebird access layer: one include for its users.
#include "FbDatabase.h"
#include "FbError.h"
#include "FbStatement.h"
#include "FbTransaction.h"
