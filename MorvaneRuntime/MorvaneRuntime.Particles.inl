/* Particle systems: emission from a point, motion under gravity and attraction, bounds that
   bounce, life and drawing with an image. Directions are degrees clockwise from the right, as
   rotations are drawn. Part of MorvaneRuntime.Linux.c. */

enum { MAX_PARTICLE_CAPACITY = 1000000 };

typedef struct Particle {
    double x;
    double y;
    double velocityX;
    double velocityY;
    double age;
    double life;
    double scale;
} Particle;

typedef struct Range {
    double minimum;
    double maximum;
} Range;

typedef struct ParticleSystem {
    Particle *particles;
    long long count;
    long long capacity;
    long long image; /* 0: none, nothing is drawn */
    Range life;
    Range speed;
    Range direction;
    Range size;
    double gravityX;
    double gravityY;
    /* Pulls every particle towards the last emission point, in pixels per second squared;
       negative pushes away. */
    double attraction;
    double originX;
    double originY;
    bool bounded;
    double left;
    double top;
    double right;
    double bottom;
    double bounce;
} ParticleSystem;

static ParticleSystem *requireParticleSystem(long long system) {
    return requireResource(system, RESOURCE_PARTICLE_SYSTEM);
}

static Range checkedRange(const char *name, double minimum, double maximum) {
    if (!isfinite(minimum) || !isfinite(maximum))
        reportRuntimeErrorHere("%s needs finite numbers", name);
    if (minimum > maximum)
        reportRuntimeErrorHere("%s needs a minimum no greater than its maximum", name);
    return (Range){minimum, maximum};
}

static double randomInRange(Range range) {
    return range.minimum + (range.maximum - range.minimum) * MorvaneRuntime_RndDouble();
}

long long MorvaneRuntime_CreateParticleSystem(long long capacity) {
    if (capacity < 1 || capacity > MAX_PARTICLE_CAPACITY)
        reportRuntimeErrorHere("CreateParticleSystem needs a capacity from 1 to %d, not %lld",
                               MAX_PARTICLE_CAPACITY, capacity);
    initializeOnce();
    ParticleSystem *system = allocateUncollected(sizeof *system);
    *system =
        (ParticleSystem){.particles = allocateUncollected((size_t)capacity * sizeof(Particle)),
                         .capacity = capacity,
                         .life = {1.0, 1.0},
                         .speed = {50.0, 100.0},
                         .direction = {0.0, 360.0},
                         .size = {1.0, 1.0}};
    return addResource(RESOURCE_PARTICLE_SYSTEM, system);
}

void MorvaneRuntime_FreeParticleSystem(long long system) {
    ParticleSystem *freed = takeResource(system, RESOURCE_PARTICLE_SYSTEM);
    free(freed->particles);
    free(freed);
}

/* Image 0 takes the image away. */
void MorvaneRuntime_SetParticleImage(long long system, long long image) {
    ParticleSystem *changed = requireParticleSystem(system);
    if (image != 0)
        requireResource(image, RESOURCE_IMAGE);
    changed->image = image;
}

void MorvaneRuntime_SetParticleLife(long long system, double minimum, double maximum) {
    Range life = checkedRange("SetParticleLife", minimum, maximum);
    if (life.minimum < 0.0)
        reportRuntimeErrorHere("SetParticleLife needs a life of 0 seconds or more");
    requireParticleSystem(system)->life = life;
}

void MorvaneRuntime_SetParticleSpeed(long long system, double minimum, double maximum) {
    requireParticleSystem(system)->speed = checkedRange("SetParticleSpeed", minimum, maximum);
}

void MorvaneRuntime_SetParticleDirection(long long system, double minimumDegrees,
                                         double maximumDegrees) {
    requireParticleSystem(system)->direction =
        checkedRange("SetParticleDirection", minimumDegrees, maximumDegrees);
}

void MorvaneRuntime_SetParticleGravity(long long system, double x, double y) {
    if (!isfinite(x) || !isfinite(y))
        reportRuntimeErrorHere("SetParticleGravity needs finite numbers");
    ParticleSystem *changed = requireParticleSystem(system);
    changed->gravityX = x;
    changed->gravityY = y;
}

void MorvaneRuntime_SetParticleSize(long long system, double minimumScale, double maximumScale) {
    Range size = checkedRange("SetParticleSize", minimumScale, maximumScale);
    if (size.minimum < 0.0)
        reportRuntimeErrorHere("SetParticleSize needs scales of 0 or more");
    requireParticleSystem(system)->size = size;
}

void MorvaneRuntime_SetParticleAttraction(long long system, double strength) {
    if (!isfinite(strength))
        reportRuntimeErrorHere("SetParticleAttraction needs a finite number");
    requireParticleSystem(system)->attraction = strength;
}

/* A width or height of 0 or less lets particles fly anywhere again. */
void MorvaneRuntime_SetParticleBounds(long long system, long long x, long long y, long long width,
                                      long long height, double bounce) {
    if (!isfinite(bounce) || bounce < 0.0)
        reportRuntimeErrorHere("SetParticleBounds needs a bounce of 0 or more");
    ParticleSystem *changed = requireParticleSystem(system);
    changed->bounded = width > 0 && height > 0;
    changed->left = (double)x;
    changed->top = (double)y;
    changed->right = (double)x + (double)width;
    changed->bottom = (double)y + (double)height;
    changed->bounce = bounce;
}

/* Particles beyond the capacity are not emitted. */
void MorvaneRuntime_EmitParticles(long long system, long long count, long long x, long long y) {
    ParticleSystem *emitter = requireParticleSystem(system);
    if (count < 0)
        reportRuntimeErrorHere("EmitParticles needs a count of 0 or more, not %lld", count);
    emitter->originX = (double)x;
    emitter->originY = (double)y;
    long long room = emitter->capacity - emitter->count;
    for (long long i = 0; i < count && i < room; ++i) {
        double speed = randomInRange(emitter->speed);
        double direction = randomInRange(emitter->direction) * radiansPerDegree;
        emitter->particles[emitter->count++] = (Particle){
            .x = (double)x,
            .y = (double)y,
            .velocityX = speed * cos(direction),
            .velocityY = speed * sin(direction),
            .life = randomInRange(emitter->life),
            .scale = randomInRange(emitter->size),
        };
    }
}

/* Reflects a coordinate that left [low, high] back inside, its speed turned and damped. */
static void bounceWithin(double *position, double *velocity, double low, double high,
                         double bounce) {
    if (*position < low) {
        *position = low;
        *velocity = fabs(*velocity) * bounce;
    } else if (*position > high) {
        *position = high;
        *velocity = -fabs(*velocity) * bounce;
    }
}

static void moveParticle(const ParticleSystem *system, Particle *particle, double seconds) {
    double accelerationX = system->gravityX;
    double accelerationY = system->gravityY;
    double towardX = system->originX - particle->x;
    double towardY = system->originY - particle->y;
    double distance = sqrt(towardX * towardX + towardY * towardY);
    if (system->attraction != 0.0 && distance > 0.0) {
        accelerationX += system->attraction * towardX / distance;
        accelerationY += system->attraction * towardY / distance;
    }
    particle->velocityX += accelerationX * seconds;
    particle->velocityY += accelerationY * seconds;
    particle->x += particle->velocityX * seconds;
    particle->y += particle->velocityY * seconds;
    if (system->bounded) {
        bounceWithin(&particle->x, &particle->velocityX, system->left, system->right,
                     system->bounce);
        bounceWithin(&particle->y, &particle->velocityY, system->top, system->bottom,
                     system->bounce);
    }
}

void MorvaneRuntime_UpdateParticles(long long system, double seconds) {
    ParticleSystem *updated = requireParticleSystem(system);
    if (!isfinite(seconds) || seconds < 0.0)
        reportRuntimeErrorHere("UpdateParticles needs a time of 0 seconds or more");
    long long kept = 0;
    for (long long i = 0; i < updated->count; ++i) {
        Particle particle = updated->particles[i];
        particle.age += seconds;
        if (particle.age >= particle.life)
            continue;
        moveParticle(updated, &particle, seconds);
        updated->particles[kept++] = particle;
    }
    updated->count = kept;
}

/* Each particle is the image at its scale, its hotspot on the particle. */
void MorvaneRuntime_DrawParticles(long long system) {
    ParticleSystem *drawn = requireParticleSystem(system);
    if (drawn->image == 0 || drawn->count == 0)
        return;
    requireWindow("DrawParticles");
    const Picture *image = requireResource(drawn->image, RESOURCE_IMAGE);
    for (long long i = 0; i < drawn->count; ++i) {
        const Particle *particle = &drawn->particles[i];
        drawPicture(image, NULL, particle->x, particle->y, image->width * particle->scale,
                    image->height * particle->scale, image->hotspotX * particle->scale,
                    image->hotspotY * particle->scale, 0.0);
    }
}

long long MorvaneRuntime_ParticleCount(long long system) {
    return requireParticleSystem(system)->count;
}

void MorvaneRuntime_ClearParticles(long long system) {
    requireParticleSystem(system)->count = 0;
}
