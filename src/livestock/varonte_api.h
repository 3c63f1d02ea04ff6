#pragma once
// TVaronteApi: the livestock service. It receives cattle receptions, slaughter schedules and
// slaughter weighings from an outside cattle-procurement system and writes them into the ERP's
// livestock schema, each call in one transaction on the module's own connection (the [Livestock]
// account). Its write methods answer {"result":"1"|"0","status":<message>}.
#include "json/value.h"
#include "livestock/cattle_reception.h"
#include "livestock/livestock_module.h"
#include "livestock/slaughter_schedule.h"
#include "livestock/slaughter_weighing.h"
#include "rest/call_context.h"
#include "rest/service_registry.h"

namespace varonte::livestock {

class TVaronteApi : public rest::ServiceInstance {
 public:
  // Connects with the [Livestock] account; fails when the section is missing.
  explicit TVaronteApi(rest::CallContext& call);

  CattleReception& reception() { return reception_; }
  SlaughterSchedule& schedule() { return schedule_; }
  SlaughterWeighing& weighing() { return weighing_; }

 private:
  LivestockModule module_;
  CattleReception reception_{module_};
  SlaughterSchedule schedule_{module_};
  SlaughterWeighing weighing_{module_};
};

// Declares TVaronteApi's instances and public methods with their parameters, and describes them.
void add_varonte_api_methods(rest::ServiceClassBuilder builder);
// What the API description says of each method (varonte_api_description.cpp).
void describe_varonte_api(rest::ServiceClassBuilder builder);

}  // namespace varonte::livestock
