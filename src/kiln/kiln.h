#pragma once

// What nearly every component needs: objects, descriptions, routines, events, time and the log.

#include "kiln/object/event.h"
#include "kiln/object/instantiate.h"
#include "kiln/object/scene_object.h"
#include "kiln/reflect/class.h"
#include "kiln/system/log.h"
#include "kiln/system/time.h"
