// Everything a game component needs from the runtime, in one include.
#pragma once

#include "platform/core/Assets.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/core/Ref.h"
#include "platform/scene/Routine.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"
