// Host operating-system services used by the runtime and the port. Each service has its own header here.
#pragma once
