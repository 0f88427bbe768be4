#pragma once

namespace Content {

/// The boot scene "BootScene": the game systems, the publisher start-up and the initializer.
void BuildBootScene();

}  // namespace Content
