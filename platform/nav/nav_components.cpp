/*
 * Binds each navigation component type to a name, giving NavSurface an explicit execution order
 * and NavMeshAgent none.
 */
#include "platform/nav/nav_components.h"

#include "platform/data/fields.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/scene/execution_order.h"

namespace squall {

void RegisterNavComponents() {
  RegisterComponent<NavSurface>("NavSurface", execution_order::kCrowd);
  RegisterComponent<NavMeshAgent>("NavMeshAgent");
}

}  // namespace squall
