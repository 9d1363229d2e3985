// Everything a game component needs from the runtime, in one include.
#pragma once

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/World.h"
