#pragma once

#include "kiln/assets/template.h"

namespace kiln {

/// Keeps a template whose bundle has gone, since the Refs that lead to it cannot. It lasts until a sweep finds no
/// saved field of any object leading to it; a script that needs it longer holds the Template itself.
void RetireTemplate(std::shared_ptr<Template> retired);

/// Runs after a scene has been loaded singly, and in Resources::ReleaseUnused.
void SweepRetiredTemplates();

}  // namespace kiln
