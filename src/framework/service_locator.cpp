#include "framework/service_locator.h"
