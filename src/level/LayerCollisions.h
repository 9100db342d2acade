#pragma once
// Hands the database's table of colliding layers to the physics engine.
// Every scene with physics does this as it is built: the table is global
// and the last scene may have left another one.

namespace gr {

class Database;

void ApplyLayerCollisions(const Database& db);

}  // namespace gr
