#pragma once

// An empty plant database in a temporary folder, made once and kept for the whole test program.
#include "db/Fb.h"
#include "db/schema/PlantSchema.h"

#include <QTemporaryDir>

#include <memory>

class ProgramPlant {
  public:
    // Makes the database on the first call; true when this call made it, so the caller fills it.
    bool create() {
        if (folder_)
            return false;
        folder_ = std::make_unique<QTemporaryDir>();
        CreatePlantDatabase(connectParams());
        return true;
    }

    fb::ConnectParams connectParams() const {
        fb::ConnectParams p;
        p.database = folder_->filePath(QStringLiteral("plant.fdb"));
        return p;
    }

  private:
    std::unique_ptr<QTemporaryDir> folder_;
};
